// A link's output, apart from the session: a reader that takes a little less than is
// sent, and so never lets the output empty, costs no more than what it has yet to read.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "platform/net/budget.h"
#include "platform/net/link.h"

namespace {

namespace net = platform::net;

TEST(Link, OutputGoneToASlowReaderIsLetGo)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    net::Link link(net::Fd(ends[0]), 0);
    net::Budget budget;
    const std::vector<uint8_t> frame(16384, 7);
    std::vector<uint8_t> sink(frame.size());
    size_t most = 0;
    for (int64_t i = 0; i < 4000; ++i) {   // 64 MB in all
        link.Queue(frame, i);
        ASSERT_FALSE(link.Flush(budget).Lost());
        // It reads a little less than came.
        for (size_t left = frame.size() - 64; left > 0;) {
            const ssize_t n = ::recv(ends[1], sink.data(), left, MSG_DONTWAIT);
            if (n <= 0)
                break;
            left -= static_cast<size_t>(n);
        }
        most = std::max(most, link.Held() - link.Unsent());
    }
    // The reader fell behind for good: the output never emptied since.
    ASSERT_TRUE(link.Sending());
    EXPECT_LE(most, (size_t{1} << 20) + frame.size());
    ::close(ends[1]);
}

}  // namespace
