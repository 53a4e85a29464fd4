#pragma once
// The driving-analysis data: what the analysis windows show. It holds nothing yet; the
// analysis fills it in.

class CEDAData {
public:
    CEDAData() = default;
    // Nothing loaded.
    bool IsEmpty() const { return true; }
};
