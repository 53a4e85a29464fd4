#pragma once
// A view that follows the day graph's cursor: the zoom graph and the route map's information
// strip. Called on the user-interface thread.

struct DB_DRV_FrameInfo;

class IGraphCursorSink {
public:
    virtual ~IGraphCursorSink() = default;
    // Whether the view shows now; the zoom graph takes the record only then.
    virtual bool IsShown() const = 0;
    // The record at the cursor second, null when that second has none; the view repaints.
    virtual void ShowCursorRecord(const DB_DRV_FrameInfo* record) = 0;
};
