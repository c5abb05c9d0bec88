// The session layer in a program that links it and nothing else, as a tool may: a game
// hosted on the loopback is found by asking for it. Status 0 when it is.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/net/session.h"

int main()
{
    namespace net = platform::net;
    auto provider = net::CreateTcpProvider();
    std::unique_ptr<net::Session> host;
    if (provider->Create({"ALONE", 2, {"ann", "HUMAN"}, "127.0.0.1", 0}, host) != net::Result::Ok) {
        std::fprintf(stderr, "alone: no game could be hosted\n");
        return 1;
    }
    const std::string address = host->Info().address;
    const auto found = provider->Enumerate({&address, 1}, 30000);
    if (found.size() != 1 || found[0].name != "ALONE") {
        std::fprintf(stderr, "alone: the game hosted at %s was not found\n", address.c_str());
        return 1;
    }
    host->Close();
    return 0;
}
