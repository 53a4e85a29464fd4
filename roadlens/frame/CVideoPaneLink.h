#pragma once
// Hands the local search manager's pictures to one video pane, and gives the pane the index of
// each newly loaded recording (the pane numbers its pictures from it for backward moves).
#include "roadlens/playback/search/IVideoPaneSink.h"
#include <QString>

class CInfoFrameIdx;
class CPaneVideo;

class CVideoPaneLink : public IVideoPaneSink {
public:
    CVideoPaneLink(CPaneVideo& pane, CInfoFrameIdx& index) : m_pane(pane), m_index(index) {}
    void ShowFrame(const QV_FrameIdx& entry, QByteArrayView payload, int channelVideoTotal) override;
    void SeekFrame(const QV_FrameIdx& entry, QByteArrayView payload, int channelVideoTotal) override;
    void Reset() override;
    void ShowNoPicture() override;
    void DetachIndex() override;
    bool PicturePending() const override;

private:
    // Gives the pane the index again when another recording was loaded.
    void FollowIndex();

    CPaneVideo& m_pane;
    CInfoFrameIdx& m_index;
    QString m_path;
    int m_count = -1;
};
