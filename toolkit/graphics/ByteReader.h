// ByteReader: every byte of a picture file is read through this bounds-checked cursor
// over a span. A read past the end raises EReadError at that read, so no call site can
// forget a check; each reader turns that into its own format's error text.
#pragma once

#include "platform/bytes/BasicByteReader.h"
#include "toolkit/sysutils/Exceptions.h"

struct ReadPastEndRaisesEReadError {
    [[noreturn]] static void raise() { throw EReadError("read past the end of the data"); }
};

using ByteReader = parlune::platform::BasicByteReader<ReadPastEndRaisesEReadError>;
