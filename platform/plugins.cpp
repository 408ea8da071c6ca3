// The native plug-in registry, plug-in signals, and plug-ins made of callables.
#include "platform/plugins.h"

namespace vellomar::platform {

// Connects native plug-ins to the program by name: a registry maps class names to factories, and
// each instance maps method names to callables and signal names to handler lists. Calls answer at
// once, while emit passes later answers to the handlers.
void NativePlugin::connect(const std::string& signal, Handler handler) {
    _handlers[signal].push_back(std::move(handler));
}

void NativePlugin::emit(const std::string& signal, const Array& args) {
    auto it = _handlers.find(signal);
    if (it == _handlers.end()) return;
    // A handler may connect more handlers; those run from the next emit on.
    std::vector<Handler> handlers = it->second;
    for (const Handler& h : handlers) {
        if (h) h(args);
    }
}

void FunctionPlugin::define(const std::string& method, Method body) {
    _methods[method] = std::move(body);
}

bool FunctionPlugin::has_method(const std::string& method) const {
    return _methods.count(method) > 0;
}

Variant FunctionPlugin::call(const std::string& method, const Array& args) {
    auto it = _methods.find(method);
    // A method defined with an empty callable still counts for has_method, but calling it gives
    // null just like an unknown name.
    if (it == _methods.end() || !it->second) return Variant();
    return it->second(args);
}

void PluginRegistry::register_class(const std::string& class_name, Factory factory) {
    // Registering a name again replaces its factory; instances already made are unaffected.
    _factories[class_name] = std::move(factory);
}

bool PluginRegistry::has_class(const std::string& class_name) const {
    return _factories.count(class_name) > 0;
}

std::shared_ptr<NativePlugin> PluginRegistry::instantiate(const std::string& class_name) const {
    auto it = _factories.find(class_name);
    if (it == _factories.end() || !it->second) return nullptr;
    return it->second();
}

void PluginRegistry::unregister_class(const std::string& class_name) {
    _factories.erase(class_name);
}

}  // namespace vellomar::platform
