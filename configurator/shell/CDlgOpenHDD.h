#pragma once
// The data-folder chooser the main dialog holds as a member; nothing in the tool opens it.

class CDlgOpenHDD {
public:
    CDlgOpenHDD() = default;
};
