#pragma once
// The editor's images: resource identifiers and the file names they are
// loaded with. This is their one table: the build reads each NAME_ID with
// its NAME_FN from here and writes the Windows resource script and the Linux
// embedding from them (Kalvex/CMakeLists.txt).

#define BACKGROUND_ID 150
#define BACKGROUND_FN "resources/img/background.png"
#define LOGO_ID 151
#define LOGO_FN "resources/img/logo.png"
#define IN_PANEL_ID 152
#define IN_PANEL_FN "resources/img/in_regler.png"
#define PATTERNS_ID 153
#define PATTERNS_FN "resources/img/patterns.png"
#define PATTERN_SLIDER_ID 154
#define PATTERN_SLIDER_FN "resources/img/soundpattern_slider.png"
#define METER_BAR_ID 155
#define METER_BAR_FN "resources/img/verlauf.png"
#define INFO_BUTTON_HOVER_ID 156
#define INFO_BUTTON_HOVER_FN "resources/img/info_button_r.png"
#define INFO_BUTTON_NORMAL_ID 157
#define INFO_BUTTON_NORMAL_FN "resources/img/info_button_n.png"
#define OUT_PANEL_ID 158
#define OUT_PANEL_FN "resources/img/out_regler.png"
#define SHAPES_ID 159
#define SHAPES_FN "resources/img/shapes.png"
#define SHAPES_FRAMES 128
#define POLAR_GRID_ID 160
#define POLAR_GRID_FN "resources/img/scala_main_spindpattern.png"
#define METER_SCALE_ID 161
#define METER_SCALE_FN "resources/img/scala_verlauf.png"
#define PATTERN_FRAME_ID 162
#define PATTERN_FRAME_FN "resources/img/soundpattern_frame.png"
#define PATTERN_BUTTON_ACTIVE_ID 163
#define PATTERN_BUTTON_ACTIVE_FN "resources/img/pattern_auswahl_a.png"
#define PATTERN_BUTTON_INACTIVE_ID 164
#define PATTERN_BUTTON_INACTIVE_FN "resources/img/pattern_auswahl_i.png"
#define GAIN_HANDLE_RIGHT_ID 165
#define GAIN_HANDLE_RIGHT_FN "resources/img/regler_rechts_n.png"
#define GAIN_HANDLE_LEFT_ID 166
#define GAIN_HANDLE_LEFT_FN "resources/img/regler_links_n.png"
