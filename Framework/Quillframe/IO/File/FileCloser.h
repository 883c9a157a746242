#pragma once

#include "IO/File/IFile.h"

// Deleter for an owned IFile that was only read: closes it without forcing a sync, then deletes it.
struct SFileCloser
{
    void operator()(IFile *file) const
    {
        file->Close(IFile::NoSync);
        delete file;
    }
};
