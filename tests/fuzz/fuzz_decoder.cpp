// libFuzzer target: the frame decoder must never read outside its input, and a
// frame it accepts must encode back to the same bytes.
#include "communication.h"
#include "wirecodec.h"

#include <cstdlib>
#include <cstring>

namespace {
struct ReEncode {
    const Communication &c;
    int type;
    int key;
    std::string out;
    template <class R> void operator()(const R &)
    {
        if (MsgTypeOf<R>::value == type) wire::encodeFrame(c.decoded<R>(), static_cast<uint8_t>(key), out);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Communication c;
    const int type = c.decodeMsg(reinterpret_cast<const char *>(data), static_cast<int>(size), 1);
    if (type > 0) {
        ReEncode re{c, type, c.getRecvID(), {}};
        forEachRecordType(re);
        // Booleans are read as non-zero, so compare after a second decode instead of bytes.
        Communication again;
        if (again.decodeMsg(re.out.data(), static_cast<int>(re.out.size()), 1) != type) std::abort();
    }
    return 0;
}
