// Native plug-ins looked up by class name: empty on desktop; tests and a mobile build fill it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/variant.h"

namespace vellomar::platform {

// One instance of a native class. Calls are synchronous; answers that come later arrive through
// the instance's signals, on the main thread.
class NativePlugin {
  public:
    using Handler = std::function<void(const Array& args)>;

    virtual ~NativePlugin() = default;
    virtual bool has_method(const std::string& method) const = 0;
    // Null for a method it does not have.
    virtual Variant call(const std::string& method, const Array& args) = 0;

    void connect(const std::string& signal, Handler handler);
    // Runs every handler connected to signal, in the order connected.
    void emit(const std::string& signal, const Array& args = {});

  private:
    std::map<std::string, std::vector<Handler>> _handlers;
};

// A plug-in made of callables, for tests and for builds that bridge a native SDK by hand.
class FunctionPlugin : public NativePlugin {
  public:
    using Method = std::function<Variant(const Array& args)>;
    void define(const std::string& method, Method body);
    bool has_method(const std::string& method) const override;
    Variant call(const std::string& method, const Array& args) override;

  private:
    std::map<std::string, Method> _methods;
};

class PluginRegistry {
  public:
    using Factory = std::function<std::shared_ptr<NativePlugin>()>;

    void register_class(const std::string& class_name, Factory factory);
    bool has_class(const std::string& class_name) const;
    // A new instance, or nullptr when no such class is registered.
    std::shared_ptr<NativePlugin> instantiate(const std::string& class_name) const;
    void unregister_class(const std::string& class_name);
    void clear() { _factories.clear(); }

  private:
    std::map<std::string, Factory> _factories;
};

}  // namespace vellomar::platform
