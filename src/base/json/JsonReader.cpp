#include "base/json/JsonReader.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pb {

namespace {

// Objects smaller than this are searched member by member, as the library
// does; a larger one gets an index from key to position.
constexpr std::size_t kIndexFrom = 16;

// An ordered object's members as the vector they are (its own operator[]
// takes a key).
using Members = Json::object_t::Container;

Members& membersOf(Json& object) {
    return object.get_ref<Json::object_t&>();
}

// Builds the document from the parser's events, as the library's own
// builder does, but finds a repeated key through the index.
class Builder {
public:
    explicit Builder(Json& root) : root_(root) {}

    bool null() { return place(nullptr); }
    bool boolean(bool value) { return place(value); }
    bool number_integer(Json::number_integer_t value) { return place(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return place(value); }
    bool string(Json::string_t& value) { return place(std::move(value)); }
    bool binary(Json::binary_t& value) { return place(Json::binary(std::move(value))); }

    bool start_object(std::size_t) {
        place(Json::object());
        open_.push_back({target_, {}});
        return true;
    }
    bool key(Json::string_t& name) {
        Open& object = open_.back();
        Members& members = membersOf(*object.value);
        const std::size_t at = find(object, name);
        if (at < members.size()) {
            target_ = &members[at].second;
            return true;
        }
        members.emplace_back(std::move(name), nullptr);
        target_ = &members.back().second;
        if (!object.index.empty()) {
            object.index.emplace(members.back().first, members.size() - 1);
        } else if (members.size() >= kIndexFrom) {
            for (std::size_t i = 0; i < members.size(); ++i)
                object.index.emplace(members[i].first, i);
        }
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        place(Json::array());
        open_.push_back({target_, {}});
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

private:
    struct Open {
        Json* value;
        std::unordered_map<std::string, std::size_t> index; // empty while the object is small
    };

    // The value goes where the text puts it: the root, the next element of
    // the open array, or the member whose key came last. `target_` is left on
    // it, so that an object or array just begun can be filled.
    template <typename Value> bool place(Value&& value) {
        if (open_.empty()) {
            root_ = Json(std::forward<Value>(value));
            target_ = &root_;
        } else if (Json* array = open_.back().value; array->is_array()) {
            auto& elements = array->get_ref<Json::array_t&>();
            elements.emplace_back(std::forward<Value>(value));
            target_ = &elements.back();
        } else {
            *target_ = Json(std::forward<Value>(value));
        }
        return true;
    }

    static std::size_t find(const Open& object, const std::string& name) {
        const Members& members = membersOf(*object.value);
        if (!object.index.empty()) {
            auto it = object.index.find(name);
            return it == object.index.end() ? members.size() : it->second;
        }
        std::size_t at = 0;
        while (at < members.size() && members[at].first != name)
            ++at;
        return at;
    }

    Json& root_;
    Json* target_ = nullptr;
    std::vector<Open> open_;
};

} // namespace

bool readJson(std::string_view text, Json& out) {
    Json document;
    Builder builder(document);
    if (!Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true)) return false;
    out = std::move(document);
    return true;
}

} // namespace pb
