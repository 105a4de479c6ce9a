#pragma once
// The plug-in's identity as hosts see it. Shared by the plug-in class and
// the AAX effect description. Four-character codes use MakeFourCC from
// the framework core.

#define PLUG_NAME "Quorventa"
#define PLUG_PRODUCT_NAME ""
#define PLUG_MFR "Ombrel"
#define PLUG_VER 0x00010000
#define PLUG_VERSION_STR "1.0.0"
#define PLUG_UNIQUE_ID MakeFourCC('Q', 'R', 'V', 'T')
#define PLUG_MFR_ID MakeFourCC('O', 'M', 'B', 'R')
#define PLUG_CHANNEL_IO "2-2"
#define PLUG_LATENCY 0
#define PLUG_IS_INST 0
#define PLUG_DOES_MIDI 0
#define PLUG_DOES_STATE_CHUNKS 0

// AAX (the effect description adds its own constants)
#define BUNDLE_ID "com.Ombrel.aax.Quorventa"

// Editor
#define GUI_WIDTH 550
#define GUI_HEIGHT 370
