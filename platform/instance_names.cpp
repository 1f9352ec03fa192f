/*
 * Validates instance names and holds the process-wide choice of which InstanceNames to use,
 * together with the in-process implementation. LocalNames maps each lower-cased name to a shared
 * handler under one mutex, and the claim object it returns erases that entry when destroyed.
 * GetInstanceNames answers the installed names when there are any, else a socket-based instance
 * made once.
 */
#include "platform/instance_names.h"

#include <map>
#include <mutex>

namespace qva::platform {

std::string CheckedInstanceName(const std::string& name) {
    // Length and the leading dot are checked on the name as given; the loop then checks each
    // character after folding it.
    bool ok = !name.empty() && name.size() <= 64 && name[0] != '.';
    std::string key = name;
    for (char& c : key) {
        // Only ASCII capitals are folded, so "Foo" and "foo" share one key; the error still quotes
        // the name unchanged.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.');
    }
    if (!ok) throw EInstanceNameError("'" + name + "' is not an instance name");
    return key;
}

namespace {

class LocalNames : public InstanceNames {
public:
    bool IsClaimed(const std::string& name) override {
        const std::string key = CheckedInstanceName(name);
        std::lock_guard<std::mutex> lock(mutex_);
        return holders_.count(key) != 0;
    }

    std::optional<int64_t> Send(const std::string& name, const InstanceMessage& message) override {
        const std::string key = CheckedInstanceName(name);
        std::shared_ptr<InstanceMessageHandler> handler;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = holders_.find(key);
            if (it == holders_.end()) return std::nullopt;
            // The handler is copied out so it runs without the lock held and stays alive even if
            // the claim is destroyed meanwhile.
            handler = it->second;
        }
        return (*handler)(message);
    }

    std::unique_ptr<InstanceClaim> Claim(const std::string& name, ISystem&, InstanceMessageHandler handler) override {
        const std::string key = CheckedInstanceName(name);
        std::lock_guard<std::mutex> lock(mutex_);
        // A second claim of a held name answers null and keeps the first handler.
        if (holders_.count(key)) return nullptr;
        holders_[key] = std::make_shared<InstanceMessageHandler>(std::move(handler));
        return std::make_unique<Held>(*this, key);
    }

private:
    struct Held : InstanceClaim {
        Held(LocalNames& names, std::string key) : names_(names), key_(std::move(key)) {}
        // Held refers to its LocalNames, so it must be destroyed before them.
        ~Held() override {
            std::lock_guard<std::mutex> lock(names_.mutex_);
            names_.holders_.erase(key_);
        }
        LocalNames& names_;
        std::string key_;
    };

    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<InstanceMessageHandler>> holders_;
};

std::mutex g_mutex;
InstanceNames* g_installed = nullptr;

}  // namespace

std::unique_ptr<InstanceNames> CreateLocalInstanceNames() { return std::make_unique<LocalNames>(); }

InstanceNames& GetInstanceNames() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_installed) return *g_installed;
    // Made on the first call that finds nothing installed and kept for the process; a later
    // install takes precedence without destroying it.
    static std::unique_ptr<InstanceNames> user = CreateSocketInstanceNames();
    return *user;
}

InstanceNames* InstallInstanceNames(InstanceNames* names) {
    std::lock_guard<std::mutex> lock(g_mutex);
    InstanceNames* previous = g_installed;
    // The caller keeps ownership; the pointer must stay valid while installed.
    g_installed = names;
    return previous;
}

}  // namespace qva::platform
