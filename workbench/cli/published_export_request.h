#pragma once
// The export request of a `workbench export` run (common/export_request.h), published as the
// host's core interface while it lives: the exporter reads it when the export starts.

#include "common/export_request.h"

namespace workbench {

class PublishedExportRequest : public IExportRequest {
public:
    explicit PublishedExportRequest(ExportRequest request)
        : IExportRequest(EXPORT_REQUEST_INTERFACE_ID, "ExportRequest",
                         "What the command line asks of the export beyond the options dialog", nullptr,
                         FP_CORE, {}),
          request_(std::move(request)) {}
    ExportRequest request() override { return request_; }

private:
    ExportRequest request_;
};

} // namespace workbench
