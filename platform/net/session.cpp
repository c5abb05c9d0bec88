/*
 * Gives results a printable name, checks and compares names as a player would see them, and
 * screens outgoing messages before DoSend takes them. Names are compared in a reduced form, so two
 * can clash though their bytes differ.
 */
#include "platform/net/session.h"

#include <algorithm>
#include <cctype>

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
    case Result::NameTaken: return "NameTaken";
    case Result::BadName: return "BadName";
    case Result::OtherVersion: return "OtherVersion";
    }
    return "?";
}

namespace {

// The name as the lobby shows it, without case.
std::string ShownName(const std::string& name, size_t shownLength)
{
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // Cut first and trimmed after, so spaces left at the cut go too: with length 4, " Ab  cd"
    // becomes "Ab  " and ends as "ab".
    std::string out = name.substr(first, shownLength);
    out.erase(out.find_last_not_of(' ') + 1);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        // Every byte outside printable ASCII becomes '?', so names that differ only in such bytes
        // count as the same.
        c = u < 32 || u >= 127 ? '?' : static_cast<char>(std::tolower(u));
    }
    return out;
}

}  // namespace

bool NameShown(const std::string& name, size_t shownLength)
{
    return !name.empty() && name.size() <= shownLength && name.front() != ' ' && name.back() != ' ' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return u >= 32 && u < 127;
           });
}

bool SameName(const std::string& a, const std::string& b, size_t shownLength)
{
    return ShownName(a, shownLength) == ShownName(b, shownLength);
}

Result Session::Send(PlayerId to, std::span<const uint8_t> data)
{
    if (data.size() > kMaxMessage)
        return Result::TooLarge;
    // A message the filter turns down still returns Ok, so the caller cannot tell it from one
    // passed on.
    if (filter_ && !filter_(to, data))
        return Result::Ok;
    return DoSend(to, data);
}

}  // namespace platform::net
