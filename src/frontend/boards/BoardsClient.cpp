#include "frontend/boards/BoardsClient.h"

#include "os/posix/AtomicFile.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace boards {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kIdentityFile = "boards.json";
constexpr const char* kOutboxFile = "boards-outbox.json";
// An outbox is a few runs played offline; past this many the oldest make room.
constexpr std::size_t kOutboxMax = 50;

std::string RandomHex(std::size_t bytes) {
    std::random_device device; // the system's entropy (getrandom on Linux)
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes; i += 4) {
        std::uint32_t v = device();
        for (int k = 0; k < 4 && i + static_cast<std::size_t>(k) < bytes; ++k, v >>= 8) {
            out += hex[(v >> 4) & 15];
            out += hex[v & 15];
        }
    }
    return out;
}

bool IsHex(const std::string& s, std::size_t size) {
    return s.size() == size && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The server's answers are a board's page or a run's verdict: a few KiB. An answer past
// this is no server of ours, and its transfer stops.
constexpr std::size_t kMostAnswerBytes = 1u << 20;

size_t Collect(char* data, size_t size, size_t n, void* out) {
    auto* text = static_cast<std::string*>(out);
    if (text->size() + size * n > kMostAnswerBytes) return 0;
    text->append(data, size * n);
    return size * n;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

PlayerIdentity LoadOrMakeIdentity(const fs::path& folder,
                                  const std::function<void(const std::string&)>& warn) {
    const fs::path file = folder / kIdentityFile;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        const json j = json::parse(ReadFile(file), nullptr, false);
        if (j.is_object() && j.value("player", "").size() == 32 &&
            IsHex(j.value("player", ""), 32) && IsHex(j.value("secret", ""), 32) &&
            j.contains("name") && j["name"].is_string())
            return {j["player"], j["secret"], j["name"]};
        if (warn) warn(file.string() + " is damaged: a new player is made for the world boards");
    }
    PlayerIdentity p;
    p.id = RandomHex(16);
    p.secret = RandomHex(16);
    p.name = "Runner " + p.id.substr(0, 4);
    const json j{{"format", 1}, {"player", p.id}, {"secret", p.secret}, {"name", p.name}};
    if (const std::string error = platform::WriteFileAtomically(file, j.dump(2) + "\n");
        !error.empty() && warn)
        warn("cannot keep the world boards' player: " + error);
    return p;
}

BoardsClient::BoardsClient(Options options, std::function<void(const std::string&)> warn)
    : options_(std::move(options)), warn_(std::move(warn)) {
    GlobalInit();
    while (!options_.server.empty() && options_.server.back() == '/')
        options_.server.pop_back();
    identity_ = LoadOrMakeIdentity(options_.folder, warn_);
    // What waited from the last session goes first.
    const fs::path file = options_.folder / kOutboxFile;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        const json j = json::parse(ReadFile(file), nullptr, false);
        if (j.is_object() && j.contains("runs") && j["runs"].is_array()) {
            for (const auto& r : j["runs"])
                if (r.is_string()) outbox_.push_back(r);
        } else if (warn_) {
            warn_(file.string() + " is damaged: the runs in it are not sent");
        }
    }
    worker_ = std::thread([this] { Work(); });
    reader_ = std::thread([this] { Read(); });
}

BoardsClient::~BoardsClient() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
    reader_.join();
}

void BoardsClient::Submit(std::string replayText) {
    {
        std::lock_guard lock(m_);
        outbox_.push_back(std::move(replayText));
        while (outbox_.size() > kOutboxMax)
            outbox_.pop_front();
        dirty_ = true;
    }
    cv_.notify_all();
}

std::size_t BoardsClient::pending() const {
    std::lock_guard lock(m_);
    return outbox_.size();
}

std::optional<Answer> BoardsClient::lastAnswer() const {
    std::lock_guard lock(m_);
    return last_;
}

bool BoardsClient::WaitEmpty(std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, limit, [&] { return outbox_.empty() && !dirty_; });
}

std::uint64_t BoardsClient::accepted() const {
    std::lock_guard lock(m_);
    return accepted_;
}

void BoardsClient::Fetch(const std::string& board) {
    {
        std::lock_guard lock(m_);
        if (std::find(fetches_.begin(), fetches_.end(), board) != fetches_.end()) return;
        fetches_.push_back(board);
    }
    cv_.notify_all();
}

std::vector<BoardsClient::Fetched> BoardsClient::TakeFetched() {
    std::lock_guard lock(m_);
    return std::exchange(fetched_, {});
}

bool BoardsClient::WaitFetched(std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, limit, [&] { return fetches_.empty() && !fetching_; });
}

void BoardsClient::Read() {
    std::unique_lock lock(m_);
    while (!stop_) {
        if (fetches_.empty()) {
            cv_.wait(lock, [&] { return stop_ || !fetches_.empty(); });
            continue;
        }
        Fetched f;
        f.board = fetches_.front();
        fetches_.pop_front();
        fetching_ = true;
        lock.unlock();
        if (f.board.empty()) {
            f.top = Get("/v1/daily");
        } else {
            f.top = Get("/v1/boards/" + f.board + "?limit=10");
            if (f.top.status == 200)
                f.player = Get("/v1/boards/" + f.board + "?limit=1&around=" + identity_.id);
        }
        lock.lock();
        fetching_ = false;
        fetched_.push_back(std::move(f));
        cv_.notify_all();
    }
}

void BoardsClient::SaveOutbox(const std::deque<std::string>& runs) {
    json j{{"format", 1}, {"runs", json::array()}};
    for (const auto& r : runs)
        j["runs"].push_back(r);
    if (const std::string error =
            platform::WriteFileAtomically(options_.folder / kOutboxFile, j.dump());
        !error.empty() && warn_)
        warn_("cannot keep the runs waiting for the world boards: " + error);
}

void BoardsClient::Work() {
    auto delay = options_.firstRetry;
    std::unique_lock lock(m_);
    auto saveIfDirty = [&] {
        if (!dirty_) return;
        dirty_ = false;
        const std::deque<std::string> copy = outbox_;
        lock.unlock();
        SaveOutbox(copy);
        lock.lock();
        cv_.notify_all();
    };
    while (!stop_) {
        saveIfDirty();
        if (outbox_.empty()) {
            cv_.wait(lock, [&] { return stop_ || dirty_; });
            continue;
        }
        const std::string run = outbox_.front();
        lock.unlock();
        const json body{{"player", identity_.id},
                        {"secret", identity_.secret},
                        {"name", identity_.name},
                        {"replay", run}};
        const Answer answer = Post(body.dump());
        lock.lock();
        last_ = answer;
        // A run the server took, or refused for good (it does not match, it is too big),
        // leaves the outbox; no answer, a full server or a rate limit keep it for later.
        const bool done = answer.status == 200 || (answer.status >= 400 && answer.status < 500 &&
                                                   answer.status != 408 && answer.status != 429);
        if (answer.status == 200) ++accepted_;
        if (done) {
            if (!outbox_.empty() && outbox_.front() == run) outbox_.pop_front();
            dirty_ = true;
            delay = options_.firstRetry;
            continue;
        }
        const auto until = std::chrono::steady_clock::now() + delay;
        delay = std::min(delay * 2, options_.lastRetry);
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            cv_.wait_until(lock, until, [&] { return stop_ || dirty_; });
            saveIfDirty();
        }
    }
    saveIfDirty();
}

Answer BoardsClient::Post(const std::string& body) const {
    return Perform("/v1/runs", &body);
}

Answer BoardsClient::Get(const std::string& path) const {
    return Perform(path, nullptr);
}

Answer BoardsClient::Perform(const std::string& path, const std::string* body) const {
    Answer a;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return a;
    const std::string url = options_.server + path;
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (body != nullptr) {
        headers = curl_slist_append(nullptr, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(options_.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Quitting does not wait for a slow server: the transfer stops and the run stays.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION,
        +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
            auto* c = static_cast<const BoardsClient*>(self);
            std::lock_guard lock(c->m_);
            return c->stop_ ? 1 : 0;
        });
    a.body.reserve(512);
    if (curl_easy_perform(curl) == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        a.status = static_cast<int>(status);
    } else {
        a.body.clear();
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return a;
}

} // namespace boards
