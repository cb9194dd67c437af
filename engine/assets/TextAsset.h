// A text resource (.txt or .json): the file's contents as they are.
#pragma once
#include <string>

namespace Engine {

class TextAsset {
public:
    TextAsset() = default;
    TextAsset(std::string name, std::string text)
        : _name(std::move(name)), _text(std::move(text)) {}

    const std::string& name() const { return _name; }  // the resource path
    const std::string& text() const { return _text; }

private:
    std::string _name;
    std::string _text;
};

}  // namespace Engine
