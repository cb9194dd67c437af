// The attribution stand-in's records: a log line and a JSON line per call.
#include "engine/sdk/AttributionSdk.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/assets/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/SecretText.h"

namespace Engine::Sdk {
namespace {

// One runtime's attribution session: it lives as long as the runtime, as a process's SDK
// would live as long as the app.
struct State : RuntimeSystem {
    explicit State(Runtime&) {}
    bool started = false;
    bool fileFailed = false;  // reported once; records still go to the log
    // Counts the calls accepted in this session, whether or not their records reached the file.
    int events = 0;
    int adRevenues = 0;
};

// Null without a runtime: nothing is started then.
State* S() {
    return Runtime::CurrentSystem<State>();
}

// Takes the record by value so that it can add the time to its own copy. After the first failure
// it returns at once, so a bad path costs one error message and not one per call.
void Append(State& s, nlohmann::ordered_json record) {
    if (s.fileFailed) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    record["at_ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    const std::filesystem::path file = AttributionSdk::recordFilePath();
    std::error_code ec;
    // The error code is there to keep this from throwing; a folder that could not be made shows up
    // as a failed open just below.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Opened and closed for each record, so earlier lines are already handed to the system if the
    // process dies. Binary mode keeps the line end a single character on every platform.
    std::FILE* f = std::fopen(file.string().c_str(), "ab");
    // An indent of -1 keeps the record on one line, and the replace handler swaps invalid UTF-8
    // for a replacement character where dump would otherwise throw.
    const std::string line =
        record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    const bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // Buffered bytes may be written only at the close, so a full disk can surface here. Clearing
    // the pointer carries that failure into the check below.
    if (f && std::fclose(f) != 0) f = nullptr;
    if (!ok || !f) {
        s.fileFailed = true;
        Log::Error("Attribution: cannot append to {}: records go to the log only", file.string());
    }
}

const char* EnvironmentName(AttributionEnvironment e) {
    return e == AttributionEnvironment::Production ? "production" : "sandbox";
}

}  // namespace

void AttributionSdk::Start(const AttributionConfig& config) {
    State* current = S();
    if (!current) {
        Log::Warning("Attribution: no engine runtime to start in; the start is ignored");
        return;
    }
    State& s = *current;
    if (s.started) {
        Log::Warning("Attribution: already started; the second start is ignored");
        return;
    }
    // Set before the record is written, so a file error does not undo the start.
    s.started = true;
    // Both the log and the file get this shortened form, not the configured token.
    const std::string token = SecretText::Tail(config.appToken);
    Log::Info("Attribution: started, app token {}, {} environment", token,
              EnvironmentName(config.environment));
    // A missing token is only warned about: the session is running and later events are accepted.
    if (config.appToken.empty()) Log::Warning("Attribution: started without an app token");
    Append(s, {{"record", "start"},
               {"app_token", token},
               {"environment", EnvironmentName(config.environment)}});
}

void AttributionSdk::TrackEvent(const AttributionEvent& event) {
    State* s = S();
    if (!s || !s->started) {
        Log::Warning("Attribution: event before start, not tracked");
        return;
    }
    if (event.eventToken.empty()) {
        Log::Warning("Attribution: event without a token, not tracked");
        return;
    }
    // Counted after both checks, so dropped events do not show in eventCount().
    ++s->events;
    const std::string token = SecretText::Tail(event.eventToken);
    Log::Info("Attribution: event {}", token);
    Append(*s, {{"record", "event"}, {"event_token", token}});
}

void AttributionSdk::TrackAdRevenue(const AttributionAdRevenue& r) {
    State* s = S();
    if (!s || !s->started) {
        Log::Warning("Attribution: ad revenue before start, not tracked");
        return;
    }
    ++s->adRevenues;
    const std::string unit = SecretText::Tail(r.adRevenueUnit);
    Log::Info("Attribution: ad revenue {} {} from {}, network \"{}\", unit {}, placement \"{}\"",
              r.revenue.value_or(0.0), r.currency, r.source, r.adRevenueNetwork, unit,
              r.adRevenuePlacement);
    nlohmann::ordered_json record{{"record", "ad_revenue"}, {"source", r.source}};
    // A missing revenue is null in the file, which tells it apart from a real zero; the log line
    // above prints 0 for both.
    record["revenue"] = r.revenue ? nlohmann::ordered_json(*r.revenue) : nullptr;
    record["currency"] = r.currency;
    record["network"] = r.adRevenueNetwork;
    record["ad_unit"] = unit;
    record["placement"] = r.adRevenuePlacement;
    Append(*s, std::move(record));
}

// False without a runtime, and false again under a new runtime until Start is called there, since
// the state belongs to the runtime.
bool AttributionSdk::started() {
    const State* s = S();
    return s && s->started;
}
int AttributionSdk::eventCount() {
    const State* s = S();
    return s ? s->events : 0;
}
int AttributionSdk::adRevenueCount() {
    const State* s = S();
    return s ? s->adRevenues : 0;
}

std::string AttributionSdk::recordFilePath() {
    return (std::filesystem::path(Application::persistentDataPath()) / kRecordFile).string();
}

}  // namespace Engine::Sdk
