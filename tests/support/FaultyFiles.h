// The real file system with one step of a write made to fail; `die` stops everything from
// that step on, as a killed process would. Also counts folder look-ups and syncs.
#pragma once
#include <string>
#include <vector>

#include "engine/platform/FileSystem.h"

namespace Testing {

class FaultyFiles : public Engine::FileSystem::Operations {
public:
    int failAt = 0;
    bool die = false;
    int steps = 0;
    int folderLooks = 0;
    std::vector<std::string> synced;  // folders synced, in order

    int CreateNew(const std::string& p, std::string& e) override {
        return Step(e) ? Operations::CreateNew(p, e) : -1;
    }
    bool Write(int fd, const std::string& d, std::string& e) override {
        if (Step(e)) return Operations::Write(fd, d, e);
        Operations::Write(fd, d.substr(0, d.size() / 2), e);  // the disk filled up midway
        e = "no space left";
        return false;
    }
    bool Sync(int fd, std::string& e) override { return Step(e) && Operations::Sync(fd, e); }
    bool Close(int fd, std::string& e) override {
        const bool ok = Step(e);
        std::string ignored;
        Operations::Close(fd, ignored);  // the descriptor goes either way
        return ok;
    }
    bool Rename(const std::string& a, const std::string& b, std::string& e) override {
        return Step(e) && Operations::Rename(a, b, e);
    }
    bool SyncDirectory(const std::string& p, std::string& e) override {
        if (!Step(e) || !Operations::SyncDirectory(p, e)) return false;
        synced.push_back(p);
        return true;
    }
    bool Remove(const std::string& p, std::string& e) override {
        if (dead) return false;
        return Operations::Remove(p, e);
    }
    bool DirectoryExists(const std::string& p) override {
        ++folderLooks;
        return Operations::DirectoryExists(p);
    }
    bool CreateDirectory(const std::string& p, std::string& e) override {
        ++folderLooks;
        return Operations::CreateDirectory(p, e);
    }

private:
    bool dead = false;
    bool Step(std::string& e) {
        ++steps;
        if (dead || steps == failAt) {
            dead = dead || die;
            e = "injected failure at step " + std::to_string(steps);
            return false;
        }
        return true;
    }
};

}  // namespace Testing
