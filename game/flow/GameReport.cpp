// The end-of-run summary.
#include "game/flow/GameReport.h"

#include <cxxabi.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/model/GameData.h"
#include "game/flow/GameManager.h"
#include "game/model/GameModel.h"
#include "game/model/PlayLog.h"
#include "game/objects/Level.h"
#include "game/objects/Gate.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/Player.h"
#include "game/players/VacbotPlayer.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/GameUI.h"
#include "game/ui/ReadabilityMeasure.h"
#include "game/ui/ResultCard.h"
#include "game/ui/VacbotPowerGauge.h"

namespace Dustdash {

namespace {

using Json = nlohmann::ordered_json;

// A class name without its namespaces ("CollectorGameState").
std::string ClassName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc when no buffer is passed in, so the pointer
    // has to be released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name is used, so the report still gets some text. The view
    // points into a buffer that dies with this function, which is why the result is returned as a
    // string of its own.
    std::string_view name = status == 0 && demangled ? std::string_view(demangled.get()) : mangled;
    // Cutting after the last "::" turns "Dustdash::State::GoalGameState" into "GoalGameState"; a
    // name without "::" stays whole.
    const size_t colon = name.rfind("::");
    if (colon != std::string_view::npos) name.remove_prefix(colon + 2);
    return std::string(name);
}
template <class T>
std::string ClassName(const T& object) {
    // For a class with virtual functions typeid looks at the object itself, so a state held
    // through its base type is named by its concrete class. The type_info argument matches the
    // plain overload, which wins over this template, so the call does not recurse.
    return ClassName(typeid(object));
}

Json Vector(const Engine::Vector3& v) {
    return Json::array({v.x, v.y, v.z});
}

Json DescribePlayer(const Player* player) {
    // A missing player becomes a JSON null, so its key stays in the report.
    if (!player) return nullptr;
    Json j;
    j["name"] = player->gameObject()->name();
    j["type"] = ClassName(*player);
    const Engine::Rigidbody* body = player->Body();
    // The body's position comes first; the transform is asked only when the player has no body.
    j["position"] = Vector(body ? body->position() : player->transform()->position());
    // Both branches are wrapped in Json because the conditional operator needs one common type.
    j["state"] = player->CurrentState() ? Json(ClassName(*player->CurrentState())) : Json(nullptr);
    return j;
}

// The texts the HUD shows; a hidden label reads null.
Json DescribeHud(const GameUI* ui) {
    if (!ui) return nullptr;
    auto shown = [](const Engine::Text* label) -> Json {
        if (!label || !label->isActiveAndEnabled()) return nullptr;
        return label->text();
    };
    // Either widget may be missing. The conditionals below then hand a null label to shown, which
    // gives the same null as a hidden label.
    const UI::CurrencyCounter* counter = ui->moneyCounter();
    const UI::VacbotPowerGauge* gauge = ui->PowerGauge();
    Json hud = {{"levelLabel", shown(ui->levelLabel())},
                {"moneyCounter", shown(counter ? counter->amountLabel() : nullptr)},
                {"powerGauge", shown(gauge ? gauge->label() : nullptr)}};
    // The start screen's card of the last attempt, only while it shows.
    if (const UI::ResultCard* card = ui->resultCard(); card && card->isShown())
        hud["card"] = card->Texts();
    // Unlike the three labels, "card" has no null form: the key is left out when no card shows.
    return hud;
}

// The gates of the level: how many there are and how many the runner has passed.
Json DescribeGates(const Level* level) {
    if (!level) return nullptr;
    std::vector<Gate*> gates;
    level->gameObject()->GetComponentsInChildren(gates, true);
    int passed = 0;
    for (const Gate* gate : gates) passed += gate->hasActivated() ? 1 : 0;
    // Each inner pair starts with a string, so the braces build a JSON object and not an array. A
    // level without gates reads 0 of 0, while a missing level reads null.
    return {{"passed", passed}, {"total", gates.size()}};
}

}  // namespace

// Each lookup depends on the one before: runtime, manager, then state, model, level and UI. A
// missing link turns the sections that need it into null instead of ending the report. The ordered
// JSON type keeps the keys in the order they are assigned here, so moving a statement moves its
// key in the file.
Json GameReport::Build() {
    Json report;
    GameManager* manager = nullptr;
    if (Engine::Runtime* runtime = Engine::Runtime::Get())
        manager = runtime->FindObjectOfType<GameManager>();
    const auto* state = manager ? manager->CurrentState() : nullptr;
    report["state"] = state ? Json(ClassName(*state)) : Json(nullptr);

    // This is the saved record, while "model" below holds the running values; the two can differ,
    // for instance after money was earned in an attempt that has not been saved.
    const Data::GameData& record = Data::GameData::Instance();
    report["saved"] = {{"money", record.money}, {"level", record.level}};

    GameModel* model = manager ? manager->Model() : nullptr;
    if (model)
        report["model"] = {{"money", model->Money().Value()},
                           {"levelIndex", model->levelIndex},
                           {"vacbotPower", model->Vacbot().PowerLevel().Value()}};
    else
        report["model"] = nullptr;

    Level* level = manager ? manager->CurrentLevel() : nullptr;
    report["activePlayer"] = DescribePlayer(level ? level->ActivePlayer() : nullptr);
    report["collector"] = DescribePlayer(level ? level->Collector() : nullptr);
    report["vacbot"] = DescribePlayer(level ? level->Vacbot() : nullptr);
    const CollectorPlayer* collector = level ? level->Collector() : nullptr;
    // Null means there is no collector; 0 means there is one and it carries nothing.
    report["carriedBatteries"] = collector ? Json(collector->batteryCount()) : Json(nullptr);

    report["hud"] = DescribeHud(manager ? manager->UI() : nullptr);
    report["gates"] = DescribeGates(level);
    // Starting from an explicit array makes an empty history print as [] and not as null.
    Json history = Json::array();
    for (size_t i = 0; i < PlayLog::StateCount(); ++i) {
        const PlayLog::StateEntry& entry = PlayLog::State(i);
        history.push_back(
            {{"state", ClassName(*entry.type)}, {"frame", entry.frame}, {"time", entry.time}});
    }
    report["stateHistory"] = std::move(history);
    // The key appears only when entries were dropped, so a reader of the report must treat it as
    // optional.
    if (PlayLog::StatesDropped() > 0) report["stateHistoryDropped"] = PlayLog::StatesDropped();
    report["moneyEarned"] = PlayLog::MoneyEarned();
    report["cellsPaid"] = PlayLog::CellsPaid();
    // How readable the numbers were over the frames counted (when a run asked for it).
    const UI::ReadabilityMeasure::Counts& read = UI::ReadabilityMeasure::Totals();
    report["readability"] = {{"frames", read.frames},
                             {"overlaps", read.overlaps},
                             {"underHud", read.underHud},
                             {"offSafeArea", read.offSafeArea},
                             {"behindGlass", read.behindGlass}};

    // What was heard: how often each clip started (on the null device too).
    Json sounds = Json::object();
    for (const auto& [clip, plays] : Engine::AudioSystem::playCounts()) sounds[clip] = plays;
    report["sounds"] = std::move(sounds);
    report["frame"] = Engine::Time::frameCount();
    report["time"] = Engine::Time::timeAsDouble();
    report["unscaledTime"] = static_cast<double>(Engine::Time::unscaledTime());
    return report;
}

// The summary is taken at the moment of this call. A caller that wants to add keys first calls
// Build itself and passes the result to the other overload.
bool GameReport::Write(const std::string& path, std::string* error) {
    return Write(path, Build(), error);
}

bool GameReport::Write(const std::string& path, const Json& report, std::string* error) {
    // The text is made before the file is opened. If dump throws, as it does for a string that is
    // not valid UTF-8, an existing report at the path is left as it was.
    const std::string text = report.dump(2) + "\n";
    // Mode "w" empties an existing file, and "b" keeps the line ends as they are on every
    // platform.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fwrite may only fill a buffer, so a full disk can first show up when fclose flushes it. Both
    // results count, and the file is closed even after a short write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        if (error) *error = path + ": could not write the report";
        return false;
    }
    return true;
}

}  // namespace Dustdash
