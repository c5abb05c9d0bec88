#include "platform/net/session.h"

namespace platform::net {

const char* ResultName(Result r)
{
    switch (r) {
    case Result::Ok: return "Ok";
    case Result::NoMessage: return "NoMessage";
    case Result::TooLarge: return "TooLarge";
    case Result::NoSuchPlayer: return "NoSuchPlayer";
    case Result::Busy: return "Busy";
    case Result::Closed: return "Closed";
    case Result::Full: return "Full";
    case Result::NotFound: return "NotFound";
    case Result::Started: return "Started";
    case Result::Failed: return "Failed";
    }
    return "?";
}

Result Session::Send(PlayerId to, std::span<const uint8_t> data)
{
    if (data.size() > kMaxMessage)
        return Result::TooLarge;
    if (filter_ && !filter_(to, data))
        return Result::Ok;
    return DoSend(to, data);
}

}  // namespace platform::net
