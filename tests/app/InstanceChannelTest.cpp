// The single-instance channel without a window: the message, the lock, the socket and the
// folder they live in.
#include "app/InstanceChannel.h"

#include "app/RegisteredMessages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// XDG_RUNTIME_DIR pointed at a fresh private folder for the test's lifetime.
class InstanceChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zmc-instance-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        if (const char* value = std::getenv("XDG_RUNTIME_DIR"))
            m_saved = value;
        ::setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_saved)
            ::setenv("XDG_RUNTIME_DIR", m_saved->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // Serves one connection until it is done or closed; returns the message taken. The time
    // bound is against a test that fails: no busy machine takes that long.
    static std::optional<TInstanceMessage> ServeOne(TInstanceServer& server, int timeoutMs = 120000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::vector<int> open;
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (int fd : server.AcceptConnections())
                open.push_back(fd);
            for (int fd : open)
            {
                TInstanceMessage message;
                const TInstanceServer::TRead state = server.ReadConnection(fd, message);
                if (state == TInstanceServer::kReadDone)
                    return message;
                if (state == TInstanceServer::kReadClosed)
                    return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

    fs::path m_folder;
    std::optional<std::string> m_saved;
};

TArgumentVector gArguments(std::initializer_list<const char*> texts)
{
    TArgumentVector argv;
    for (const char* text : texts)
        argv.push_back(CStringU(text).ToWide());
    return argv;
}

TEST(HandOverMessage, RoundTripAndEveryPrefixIsIncomplete)
{
    const TArgumentVector argv = gArguments({"zmc64", "/d/Schaltplan \xC3\xBC\xE2\x82\xAC.vdb", "", "-o x"});
    const std::string bytes = gEncodeHandOver(argv);
    TInstanceMessage decoded;
    ASSERT_EQ(gDecodeInstanceMessage(bytes, decoded), kDecodeDone);
    EXPECT_FALSE(decoded.isRegistered);
    EXPECT_EQ(decoded.argv, argv);
    const std::string message = gEncodeRegisteredMessage(kMsgLanguageChanged, -42);
    ASSERT_EQ(gDecodeInstanceMessage(message, decoded), kDecodeDone);
    EXPECT_TRUE(decoded.isRegistered);
    EXPECT_EQ(decoded.message, kMsgLanguageChanged);
    EXPECT_EQ(decoded.number, -42);
    for (const std::string& whole : {bytes, message})
        for (std::size_t n = 0; n < whole.size(); ++n)
        {
            TInstanceMessage untouched;
            untouched.number = 7;
            EXPECT_EQ(gDecodeInstanceMessage(whole.substr(0, n), untouched), kDecodeIncomplete) << n;
            EXPECT_EQ(untouched.number, 7);
        }
}

TEST(HandOverMessage, RefusesWhatIsNoMessage)
{
    const std::string good = gEncodeHandOver(gArguments({"zmc64", "a.vdb"}));
    const std::string magic = good.substr(0, good.find('\n') + 1);
    const std::string message = "ZMC-MESSAGE 1\n";
    const auto word = [](std::uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    };
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another protocol", "GET / HTTP/1.0\r\n\r\n"},
        {"no arguments", magic + word(0)},
        {"too many arguments", magic + word(kHandOverMaxArguments + 1)},
        {"an argument too long", magic + word(1) + word(kHandOverMaxArgumentBytes + 1)},
        {"a zero byte in a name", magic + word(1) + word(3) + std::string("a\0b", 3)},
        {"bytes after the message", good + "x"},
        {"beyond the size limit", good + std::string(kHandOverMaxBytes, 'x')},
        {"a message no table holds", message + word(2) + word(6) + "Delete" + word(1) + "0"},
        {"a message without its number", message + word(1) + word(13) + "StopIteration"},
        {"a message with a number that is none",
         message + word(2) + word(13) + "StopIteration" + word(2) + "1x"},
        {"a message with a third text",
         message + word(3) + word(13) + "StopIteration" + word(1) + "0" + word(1) + "x"},
    };
    for (const auto& c : cases)
    {
        TInstanceMessage decoded;
        EXPECT_EQ(gDecodeInstanceMessage(c.bytes, decoded), kDecodeInvalid) << c.what;
    }
}

// The folder is private; a runtime folder open to others is not used.
TEST_F(InstanceChannelTest, PrivateFolderOnly)
{
    TInstancePaths paths;
    ASSERT_TRUE(gInstancePaths(paths));
    EXPECT_EQ(paths.folder, (m_folder / "zmc64").string());
    struct stat info
    {
    };
    ASSERT_EQ(stat(paths.folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ::chmod(m_folder.c_str(), 0755);
    ASSERT_TRUE(gInstancePaths(paths));
    EXPECT_NE(paths.folder.rfind(m_folder.string(), 0), 0u) << paths.folder;
    EXPECT_EQ(paths.folder, "/tmp/zmc64-" + std::to_string(getuid()));
}

// One instance holds the lock for its whole life; the next one gets it after, and replaces
// the socket a dead instance left behind.
// An instance whose window thread takes no connection, its queue of waiting connections
// full: a second start gives up at its time, never waits without end.
TEST_F(InstanceChannelTest, AnInstanceThatTakesNothingIsGivenUpAtTheTime)
{
    TInstancePaths paths;
    ASSERT_TRUE(gInstancePaths(paths));
    std::unique_ptr<TInstanceServer> server;
    ASSERT_EQ(TInstanceServer::Start(paths, server), TInstanceServer::kStarted);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", paths.socketFile.c_str());
    std::vector<int> silent;
    for (;;)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        {
            close(fd);
            break;
        }
        silent.push_back(fd);
        ASSERT_LT(silent.size(), 4096u);
    }
    // NOTE: the hand-over runs on a thread of its own, which is left behind if it waits
    // without end; the bound is against that, and no busy machine takes it.
    auto result = std::make_shared<std::promise<THandOver>>();
    std::future<THandOver> sent = result->get_future();
    std::thread(
        [paths, result] {
            result->set_value(gHandOver(paths, gArguments({"zmc64", "a.vdb"}), 300));
        })
        .detach();
    ASSERT_EQ(sent.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    EXPECT_EQ(sent.get(), kHandOverFailed);
    for (const int fd : silent)
        close(fd);
}

TEST_F(InstanceChannelTest, OneInstanceAtATime)
{
    TInstancePaths paths;
    ASSERT_TRUE(gInstancePaths(paths));
    {
        std::unique_ptr<TInstanceServer> first;
        std::unique_ptr<TInstanceServer> second;
        ASSERT_EQ(TInstanceServer::Start(paths, first), TInstanceServer::kStarted);
        EXPECT_EQ(TInstanceServer::Start(paths, second), TInstanceServer::kOtherInstance);
        EXPECT_FALSE(second);
    }
    EXPECT_FALSE(fs::exists(paths.socketFile));
    EXPECT_EQ(gHandOver(paths, gArguments({"zmc64", "a.vdb"}), 200), kNoInstance);

    // A socket file of a process that died.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", paths.socketFile.c_str());
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(stale);
    std::unique_ptr<TInstanceServer> next;
    ASSERT_EQ(TInstanceServer::Start(paths, next), TInstanceServer::kStarted);
    auto sent = std::async(std::launch::async,
                           [&] {
                               return gHandOver(paths, gArguments({"zmc64", "b.vdb"}), 60000);
                           });
    const std::optional<TInstanceMessage> taken = ServeOne(*next);
    EXPECT_EQ(sent.get(), kHandedOver);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->argv, gArguments({"zmc64", "b.vdb"}));
}

// A connection that sends no valid message is closed without an answer, and the sender
// learns that its arguments were not taken.
TEST_F(InstanceChannelTest, ANonMessageIsClosedUnanswered)
{
    TInstancePaths paths;
    ASSERT_TRUE(gInstancePaths(paths));
    std::unique_ptr<TInstanceServer> server;
    ASSERT_EQ(TInstanceServer::Start(paths, server), TInstanceServer::kStarted);
    auto sent = std::async(
        std::launch::async,
        [&]
        {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", paths.socketFile.c_str());
            if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return -2;
            send(fd, "ZMC-HANDOVER 2\n", 15, MSG_NOSIGNAL);
            char answer = 0;
            const int n = static_cast<int>(recv(fd, &answer, 1, 0));
            close(fd);
            return n;
        });
    EXPECT_FALSE(ServeOne(*server));
    EXPECT_EQ(sent.get(), 0);
    EXPECT_TRUE(server->OpenConnections().empty());
}

} // namespace
