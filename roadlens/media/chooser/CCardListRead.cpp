/*
 * The worker stores the cards, then sets Finished before it emits Ended(), so its slots see the
 * outcome; the destructor waits for the worker.
 */
#include "CCardListRead.h"

CCardListRead::CCardListRead(const platform::IVolumeInfo& volumes, std::function<void()> before)
    : m_worker([this, &volumes, before = std::move(before)] {
          if (before)
              before();
          m_result.cards = FindRecorderCards(volumes, &m_result.unidentified);
          m_finished = true;
          emit Ended();
      })
{
}

CCardListRead::~CCardListRead()
{
    m_worker.join();
}
