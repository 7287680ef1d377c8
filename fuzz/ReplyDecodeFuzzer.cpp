// Feeds arbitrary bytes to the backend reply decoding: validation first,
// then every record reader on the document and each document and array
// nested in it. A crash, a sanitizer report or a refusal without a reason is
// a finding; refused replies and read errors are the expected outcome.

#include <cstddef>
#include <cstdint>

#include "tests/engine_server/KelmbridgeReplyHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return KelmbridgeReplyHarness::DecodeReply(data, size);
}
