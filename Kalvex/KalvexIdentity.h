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

// AAX effect description. Name lists hold one name a line; the host takes
// the first line as the full name and the later ones as shorter forms.
#define PLUG_AAX_NAMES "Quorventa\nDOVO"
#define PLUG_AAX_MFR_NAMES "Ombrel\nOmbrel\nRovu"
#define PLUG_AAX_EFFECT_ID BUNDLE_ID
#define PLUG_AAX_CATEGORY 0
#define PLUG_AAX_PACKAGE_VERSION PLUG_VER
#define PLUG_AAX_MIDI_NODE_NAME "Quorventa Midi"
#define PLUG_AAX_MIDI_CHANNEL_MASK 0x0001
// One native and one AudioSuite plug-in type per channel configuration.
#define PLUG_AAX_TYPE_IDS MakeFourCC('E', 'F', 'N', '1'), MakeFourCC('E', 'F', 'N', '2')
#define PLUG_AAX_TYPE_IDS_AS MakeFourCC('E', 'F', 'A', '1'), MakeFourCC('E', 'F', 'A', '2')

// The maker's product page. The host name lies in the reserved .example
// domain, so the button can never lead to somebody else's site; this is the
// one place to change it.
#define PLUG_PRODUCT_PAGE_HOST "www.ombrel.example"
#define PLUG_PRODUCT_PAGE_URL "http://" PLUG_PRODUCT_PAGE_HOST "/plp?p=Quorventa?v=1"

// Editor
#define GUI_WIDTH 550
#define GUI_HEIGHT 370
