#pragma once
// File > Batch: Document::RunBatch and its steps are in batch_run.cpp, beside the texts
// the batch writes at its end.

#include <string>
#include <vector>

#include "document/document.h"

namespace morvane::document {

// One row of the batch report.
struct ReportRow {
  std::string name;
  std::string areaText;
};

// The batch report: each name padded with blanks to the longest name plus one, its
// area text after it, CR LF after each row.
std::string BuildBatchReport(const std::vector<ReportRow>& rows);

// What the status bar says when a batch ends: the images processed, the pictures
// skipped (a long list of them, as a folder gone missing would give, is cut short),
// and the files at a map's place that were kept.
std::string BatchEndText(const Document::BatchResult& result);

}  // namespace morvane::document
