// The class library's exception family. Every error the system raises derives from
// Exception and carries the fixed text that callers and users see.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Raised by a reader for a file it cannot decode; the text names the format.
class EInvalidGraphic : public Exception { using Exception::Exception; };
// A text that is not a number, where a number was required.
class EConvertError : public Exception { using Exception::Exception; };
// A registry read or write that the store refused, or a value of the wrong type.
class ERegistryException : public Exception { using Exception::Exception; };
// A stream read or seek past the end of its data.
class EReadError : public Exception { using Exception::Exception; };
// A file that cannot be opened or created.
class EFOpenError : public Exception { using Exception::Exception; };
// A file or folder that cannot be made.
class EFCreateError : public Exception { using Exception::Exception; };
// A picture or buffer larger than the library will allocate.
class EOutOfResources : public Exception { using Exception::Exception; };
// The silent exception: event handlers drop it without a message.
class EAbort : public Exception { using Exception::Exception; };
