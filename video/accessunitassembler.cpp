#include "accessunitassembler.h"

#include <algorithm>
#include <utility>

namespace {

// Where the piece's first start code ends, 0 when it starts without one.
size_t startCodeLength(const uint8_t *data, size_t size)
{
    if (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1)
        return 4;
    if (size >= 3 && data[0] == 0 && data[1] == 0 && data[2] == 1)
        return 3;
    return 0;
}

// Inside a NAL unit no start code can occur (emulation prevention), so a
// second one means the payload held several whole units.
bool holdsSeveralUnits(const uint8_t *data, size_t size, size_t from)
{
    for (size_t i = from; i + 2 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1)
            return true;
    }
    return false;
}

// The first fragment carries a start code and the rebuilt NAL header (5 bytes)
// where each later one carries the two bytes of fragment header it lost.
constexpr int kFirstOverContinuation = 5;

}  // namespace

void AccessUnitAssembler::FragmentSize::observe(int value)
{
    if (seen > 0 && value != size)
        conflict = true;
    size = value;
    ++seen;
}

AccessUnitAssembler::AccessUnitAssembler(NalSink decoder, AccessUnitSink recorder)
    : toDecoder(std::move(decoder)), toRecorder(std::move(recorder))
{
    setReorderDepth(0);
}

void AccessUnitAssembler::setReorderDepth(int depth)
{
    reorderDepth = std::max(0, depth);
    ptsWindow.assign(size_t(reorderDepth) + 1, noTime);
}

bool AccessUnitAssembler::predicting() const
{
    return !disabled && (wholeStartBelow() > 0 || wholeContinuationBelow() > 0);
}

// Both sizes come from one payload size when the payloader fills its packets.
bool AccessUnitAssembler::sizesAgree() const
{
    if (first.conflict || middle.conflict)
        return false;
    return !(first.known() && middle.known() && first.size - kFirstOverContinuation != middle.size);
}

// A piece that starts a unit and is shorter than a first fragment is a whole
// unit; 0 while that size is not known.
int AccessUnitAssembler::wholeStartBelow() const
{
    return !disabled && first.known() && sizesAgree() ? first.size : 0;
}

// A later fragment shorter than the full ones is the last of its unit.
int AccessUnitAssembler::wholeContinuationBelow() const
{
    return !disabled && middle.known() && sizesAgree() ? middle.size : 0;
}

void AccessUnitAssembler::push(const uint8_t *data, size_t size, int64_t pts)
{
    if (size == 0)
        return;
    if (haveUnit && pts != unitPts)
        finishUnit();
    if (!haveUnit) {
        haveUnit = true;
        unitPts = pts;
    }

    const size_t codeLength = startCodeLength(data, size);
    const Piece piece = codeLength == 0 ? Piece::Continuation
                        : holdsSeveralUnits(data, size, codeLength) ? Piece::Aggregate
                                                                    : Piece::Start;
    if (piece == Piece::Continuation) {
        if (lastPiece == Piece::Start)
            first.observe(lastSize);
        else if (lastPiece == Piece::Continuation)
            middle.observe(lastSize);
        if (openHandedEarly) {
            // The decoder was given this unit before its end: stop guessing.
            ++mispredicted;
            disabled = true;
        }
        // Without the start of its unit in the decoder the rest is of no use to it.
        if (openHandedEarly || lastPiece == Piece::None || lastPiece == Piece::Aggregate)
            skipping = true;
    } else {
        handOn();  // whatever came before is whole now
        skipping = false;
    }
    openHandedEarly = false;

    unit.insert(unit.end(), data, data + size);
    lastPiece = piece;
    lastSize = int(size);

    if (skipping) {
        handedOn = unit.size();
        return;
    }
    const int below = piece == Piece::Start ? wholeStartBelow()
                      : piece == Piece::Continuation ? wholeContinuationBelow()
                                                     : 0;
    if (piece == Piece::Aggregate) {
        handOn();
    } else if (int(size) < below) {
        handOn();
        openHandedEarly = true;
    }
}

void AccessUnitAssembler::handOn()
{
    if (handedOn < unit.size()) {
        toDecoder(unit.data() + handedOn, unit.size() - handedOn, unitPts);
        handedOn = unit.size();
    }
}

void AccessUnitAssembler::finishUnit()
{
    if (!skipping)
        handOn();
    AccessUnit done;
    done.data = std::move(unit);
    done.pts = unitPts;
    done.dts = decodingTime(unitPts);
    unit.clear();
    handedOn = 0;
    haveUnit = false;
    openHandedEarly = false;
    skipping = false;
    lastPiece = Piece::None;
    lastSize = 0;
    toRecorder(std::move(done));
}

void AccessUnitAssembler::flush()
{
    if (haveUnit)
        finishUnit();
}

// As a demuxer does: the smallest presentation time in a window as deep as the
// reordering, each time after dropping the one taken before.
int64_t AccessUnitAssembler::decodingTime(int64_t pts)
{
    ptsWindow[0] = pts;
    for (size_t i = 0; i < size_t(reorderDepth) && ptsWindow[i] > ptsWindow[i + 1]; ++i)
        std::swap(ptsWindow[i], ptsWindow[i + 1]);
    return ptsWindow[0];
}
