#pragma once
// The level-of-detail request of a node: its "LOD" user property, "reduction,distance,...".

#include <string>
#include <vector>

struct LodRequest {
    // Share of the remaining vertices each level removes, 0.01 to 1; exact decimal arithmetic
    // (double) keeps the logged percentages whole where the text says so (10 -> 10%, not 9%).
    double reduction = 0.01;
    std::vector<float> distances;           // one level per distance, in the order written
    std::vector<std::string> distanceTexts; // the distance fields as written, for the log
};

// Reads "LOD": at most six fields split at ",", empty fields skipped; the first is the reduction
// in percent, the rest are distances. Text that is not a number reads as 0.
LodRequest parseLodRequest(const std::string& value);

// Reduction of level j (1-based) relative to the full mesh: each level removes `reduction`
// of what the level before it kept.
float lodLevelReduction(double reduction, int level);

// The log lines of a request: "Lod<j> <p>% at <distance>\r\n", where the integer p starts
// at 100 and is multiplied by the reduction before each line.
std::vector<std::string> lodLogLines(const LodRequest& request);
