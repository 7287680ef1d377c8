#pragma once
// Fixture of the backend-client tests: a backend peer, a client aimed at it,
// and stepping that gives the peer real time between the client's updates.
// A request the peer refused fails the test that sent it.

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ServerRequestTestSupport.h"
#include "engine/server/KelmbridgeRequestException.h"
#include "engine/server/KelmbridgeServer.h"
#include "engine/server/KelmbridgeSession.h"
#include "engine/server/VoBsonDocument.h"
#include "tests/support/BackendPeer.h"

namespace servertest {

class KelmbridgeTest : public ServerRequestTest {
protected:
    void SetUp() override {
        ServerRequestTest::SetUp();
        server = std::make_unique<Kelmbridge::KelmbridgeServer>(peer.Address(), "quorv", "device-1");
    }
    void TearDown() override {
        server.reset();
        EXPECT_EQ(peer.Violations(), std::vector<std::string>{});
        ServerRequestTest::TearDown();
    }

    // Updates the client until the condition holds; false after about five seconds.
    bool UpdateUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 1000; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            server->Update();
        }
        return condition();
    }
    // Waits, without updating, until every transfer has queued its reply.
    bool Settled() {
        for (int i = 0; i < 1000 && server->InFlightCount() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return server->InFlightCount() == 0;
    }

    // The request's body as a document.
    static VoBsonDocument Body(const testsupport::BackendRequest& request) {
        std::optional<VoBsonDocument> document = VoBsonDocument::Parse(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(request.body.data()), request.body.size()));
        if (!document) throw std::runtime_error("unreadable request body");
        return *document;
    }

    testsupport::BackendPeer peer;
    std::unique_ptr<Kelmbridge::KelmbridgeServer> server;
};

// The error's code and message, or code -1 and the message for other errors.
struct ErrorParts {
    int code = -2;
    std::string message;
    std::optional<std::string> details;
    bool transport = false;
};

inline ErrorParts PartsOf(const std::exception_ptr& error) {
    ErrorParts parts;
    if (!error) return parts;
    try {
        std::rethrow_exception(error);
    } catch (const Kelmbridge::KelmbridgeRequestException& failure) {
        parts.code = failure.code;
        parts.message = failure.what();
        parts.details = failure.detailsString;
    } catch (const Kelmbridge::KelmbridgeTransportException& failure) {
        parts.code = -1;
        parts.message = failure.what();
        parts.transport = true;
    } catch (const std::exception& failure) {
        parts.code = -1;
        parts.message = failure.what();
    }
    return parts;
}

}  // namespace servertest
