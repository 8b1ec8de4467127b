#pragma once
// Rebuilds H.264 access units from the pieces FFmpeg's RTP demuxer hands out
// when its frame parser is off: each piece is one RTP payload in Annex B form
// (a whole NAL unit or several behind start codes, or a fragment of one,
// where only the first fragment starts with a start code).
//
// The parser that normally joins them can only tell that a frame has ended
// once the next frame begins, which holds every picture back one frame
// interval. The demuxer drops the RTP marker bit, so the end of a frame is
// found here instead: NAL units go to the decoder as soon as they are known
// to be whole, and the decoder itself sees when every macroblock of the
// picture has arrived. A NAL unit is whole for certain when another one
// starts or the next frame begins; it is taken as whole early when its last
// fragment is shorter than the payloader's full fragments, which are learned
// from the stream (payloaders fill every fragment but the last). A stream
// whose fragments do not follow that pattern falls back to the certain rule.
//
// The recorder gets each access unit whole, with the decoding time a demuxer
// derives for the stream's reordering depth, once the next frame has begun.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class AccessUnitAssembler
{
public:
    // A span of whole NAL units of the current access unit, in stream order.
    using NalSink = std::function<void(const uint8_t *data, size_t size, int64_t pts)>;
    struct AccessUnit {
        std::vector<uint8_t> data;
        int64_t pts = 0;
        int64_t dts = 0;  // noTime until the reordering window has filled
    };
    using AccessUnitSink = std::function<void(AccessUnit &&unit)>;
    static constexpr int64_t noTime = INT64_MIN;

    AccessUnitAssembler(NalSink toDecoder, AccessUnitSink toRecorder);

    // Frames the encoder may hold back before showing them (0 without B-frames).
    void setReorderDepth(int depth);
    // One payload as the demuxer returned it, with its presentation time.
    void push(const uint8_t *data, size_t size, int64_t pts);
    // The stream ended: what is held goes out as it is.
    void flush();

    // Whether NAL units may be handed on before the next one starts.
    bool predicting() const;
    // Early hand-overs later found to be incomplete (prediction then stops).
    int mispredictions() const { return mispredicted; }

private:
    // The size all fragments of one kind share, learned from the stream.
    struct FragmentSize {
        int size = 0;
        int seen = 0;
        bool conflict = false;
        void observe(int value);
        bool known() const { return !conflict && seen >= 2; }
    };
    enum class Piece { None, Start, Aggregate, Continuation };

    void finishUnit();
    void handOn();
    bool sizesAgree() const;
    int wholeStartBelow() const;
    int wholeContinuationBelow() const;
    int64_t decodingTime(int64_t pts);

    NalSink toDecoder;
    AccessUnitSink toRecorder;

    std::vector<uint8_t> unit;
    int64_t unitPts = 0;
    bool haveUnit = false;
    size_t handedOn = 0;   // bytes of `unit` the decoder has
    bool openHandedEarly = false;  // the open NAL unit went to the decoder on a prediction
    bool skipping = false;       // continuation of a NAL unit the decoder cannot use
    Piece lastPiece = Piece::None;
    int lastSize = 0;

    FragmentSize first;   // a fragmented NAL unit's first piece
    FragmentSize middle;  // its later pieces but the last
    bool disabled = false;
    int mispredicted = 0;

    int reorderDepth = 0;
    std::vector<int64_t> ptsWindow;  // sorted, reorderDepth + 1 entries
};
