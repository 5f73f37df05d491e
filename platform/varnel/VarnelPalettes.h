/* The built-in palettes, expanded at build time from palettes.csv. */
#ifndef VARNEL_PALETTES_H
#define VARNEL_PALETTES_H

#define VARNEL_PALETTE_BYTES 1024

extern const int varnelPaletteCount;
extern const unsigned char varnelPalettes[][VARNEL_PALETTE_BYTES];

#endif
