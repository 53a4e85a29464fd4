#pragma once
// The pane's view of the sequence decoder (CSequenceDecoder states what each call does), made by
// the codec module. Calls, threads and outcomes as CSequenceDecoder has them; the codec's
// adjustments of the caller's thread are here too.
//
// CCodecH264.h is included for its picture types only (kept pictures, conversions, the clock
// query): a program that loads the module never calls the class itself.

#include "CCodecH264.h"

#include <QByteArrayView>
#include <cstddef>
#include <functional>

class CInfoFrameIdx;
struct QV_FrameIdx;

class ISequenceDecoder {
public:
    static constexpr std::size_t kCacheBudget = std::size_t(256) << 20;

    enum class Outcome { Shown, Waiting, Pending, Failed };

    virtual ~ISequenceDecoder() = default;

    virtual void SetIndex(const CInfoFrameIdx* index) = 0;
    virtual bool HasIndex() const = 0;
    virtual int PictureCount() const = 0;
    virtual void SetReadyCallback(std::function<void()> ready) = 0;

    virtual Outcome Decode(QByteArrayView payload, const QV_FrameIdx& entry) = 0;
    virtual Outcome Seek(QByteArrayView payload, const QV_FrameIdx& entry) = 0;
    virtual Outcome TakeReady() = 0;
    virtual bool DecodeAhead(QByteArrayView payload, const QV_FrameIdx& entry) = 0;
    virtual const CCodecH264::DecodedPicture& Picture() const = 0;
    virtual void ReleasePicture() = 0;

    virtual void Reset() = 0;
    virtual void Clear() = 0;
    virtual int ShownPosition() const = 0;
    virtual bool ShownOutOfOrder() const = 0;
    virtual bool WaitingForKey() const = 0;

    // The codec of the caller's thread.
    virtual int GetBrightness() = 0;
    virtual int GetContrast() = 0;
    virtual void SetBrightness(int value) = 0;
    virtual void SetContrast(int value) = 0;
    virtual void SetDeinterlaceSetting(int value) = 0;
    virtual void SetClockModeQuery(CCodecH264::ClockModeQuery query) = 0;
    virtual CCodecH264::Conversion CurrentConversion(int mirror) = 0;
};
