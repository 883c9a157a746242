#pragma once

#include <png.h>

#include <string>

class IFile;

// The read set-up shared by the PNG decoders (load_png.cpp), libpng's own types in the open: only the decoders
// include this.

// False (logged) when the file does not start with the PNG signature.
bool ReadPNGSignature(IFile *file);
// A read struct whose errors leave their reason in *failure and jump to its jump buffer.
png_structp CreatePNGReader(std::string *failure);
// Reads the header after the signature and sets the transforms: 8 bits a channel, palettes expanded, grey to
// RGB when asked, alpha from tRNS or an opaque filler when asked. Refuses (png_error) images beyond
// IsTextureSizeAllowed. Within the caller's setjmp.
void StartPNGRead(png_structp png, png_infop info, IFile *file, bool greyToRGB, bool addFiller);
