#pragma once
// What a host asks of a file export beyond the artist's options dialog: how textures travel
// with the export and how compact the mesh buffers are. The workbench's command line publishes
// it for the length of one export as the core interface EXPORT_REQUEST_INTERFACE_ID; the
// exporter reads it when an export starts and takes the defaults below when no host publishes
// one. The interface has no script functions: the exporter calls request() directly.

#include "host/plugin/fp_interface.h"
#include "host/types.h"

constexpr Interface_ID EXPORT_REQUEST_INTERFACE_ID(0x5A4E1C37, 0x2D6B9F02);

// How a texture that a written material names reaches the export folder.
enum class TextureHandling {
    copy, // a copy of the file where the host (or its resource locations) has it
    link, // a symbolic link to that file
    none, // nothing is placed; the material names the bare file name
};

struct ExportRequest {
    TextureHandling textures = TextureHandling::copy;
    // 16-bit indices wherever the vertices fit, no all-white colour stream, packed normals.
    bool compactBuffers = false;
};

class IExportRequest : public FPInterfaceDesc {
public:
    using FPInterfaceDesc::FPInterfaceDesc;
    // The request of the export about to run.
    virtual ExportRequest request() = 0;
};
