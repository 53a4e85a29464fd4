#include "CVideoPaneLink.h"

#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/store/CInfoFrameIdx.h"

void CVideoPaneLink::FollowIndex()
{
    if (m_index.GetFilePath() == m_path && m_index.Count() == m_count)
        return;
    m_path = m_index.GetFilePath();
    m_count = m_index.Count();
    m_pane.SetIndex(m_count > 0 ? &m_index : nullptr);
}

void CVideoPaneLink::ShowFrame(const QV_FrameIdx& entry, QByteArrayView payload, int)
{
    FollowIndex();
    m_pane.ShowFrame(payload, &entry);
}

void CVideoPaneLink::SeekFrame(const QV_FrameIdx& entry, QByteArrayView payload, int)
{
    FollowIndex();
    m_pane.SeekFrame(payload, &entry);
}

void CVideoPaneLink::Reset()
{
    // The reset first: a decoder the index then brings keeps its codec open (warmed at start).
    m_pane.Reset();
    FollowIndex();
}

void CVideoPaneLink::ShowNoPicture()
{
    m_pane.OnFrameDecoded(0);
}

bool CVideoPaneLink::PicturePending() const
{
    return m_pane.PicturePending();
}

void CVideoPaneLink::DetachIndex()
{
    m_pane.SetIndex(nullptr);
    // The next picture attaches the pane to whatever the index then holds, the same file too.
    m_path.clear();
    m_count = -1;
}
