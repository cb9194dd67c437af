// Local stand-in of the attribution SDK: it records the start of the app, every tracked
// event and every ad-revenue record, as a log line and as one JSON line each in
// "Attribution/records.jsonl" under the persistent-data folder. Tokens are written only by
// their last four characters. The file is capped: past kMaxRecordBytes it becomes
// "Attribution/records.old.jsonl" (the one before that goes) and a new file starts, so the
// records of a long life take at most twice the cap. Everything runs on the main thread.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace Engine::Sdk {

enum class AttributionEnvironment { Sandbox, Production };

struct AttributionConfig {
    AttributionConfig(std::string appToken, AttributionEnvironment environment)
        : appToken(std::move(appToken)), environment(environment) {}
    std::string appToken;
    AttributionEnvironment environment;
};

struct AttributionEvent {
    explicit AttributionEvent(std::string eventToken) : eventToken(std::move(eventToken)) {}
    std::string eventToken;
};

struct AttributionAdRevenue {
    // `source` names the SDK the revenue comes from (kSourceAdMediation for ours).
    explicit AttributionAdRevenue(std::string source) : source(std::move(source)) {}
    void SetRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }
    std::string source;
    std::optional<double> revenue;
    std::string currency;
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
};

class AttributionSdk {
public:
    // Source identifier of revenue reported by the ad-mediation SDK.
    static constexpr const char* kSourceAdMediation = "ad_mediation";
    // The record file, relative to the persistent-data folder.
    static constexpr const char* kRecordFile = "Attribution/records.jsonl";
    static constexpr const char* kOldRecordFile = "Attribution/records.old.jsonl";
    static constexpr size_t kMaxRecordBytes = 256u << 10;

    // Starts tracking; a second start is ignored with a warning.
    static void Start(const AttributionConfig& config);
    // Ignored (with a warning) before Start, and for an empty token.
    static void TrackEvent(const AttributionEvent& event);
    static void TrackAdRevenue(const AttributionAdRevenue& adRevenue);

    static bool started();
    // What was recorded since the runtime started (tests and the debugging screens).
    static int eventCount();
    static int adRevenueCount();
    // The absolute path of the record file.
    static std::string recordFilePath();
};

}  // namespace Engine::Sdk
