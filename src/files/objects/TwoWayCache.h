#pragma once

// A two-way cache of catalogue rows named by text: folder path <-> folder
// id, keyword <-> keyword id. A miss asks the catalogue through the function
// the caller hands in and remembers a row it found both ways; rows not
// found (-1, or an empty text) are asked again next time. Not locked: its
// owner's lock guards it (the registry's).

#include <optional>
#include <string>
#include <unordered_map>

template <class Id> class TwoWayCache {
public:
    static constexpr Id kNotFound = -1;

    template <class LookUpId> Id IdOf(const std::string& text, LookUpId&& lookUpId) {
        if (auto found = m_ids.find(text); found != m_ids.end()) {
            return found->second;
        }
        const Id id = lookUpId(text);
        if (id != kNotFound) {
            Remember(text, id);
        }
        return id;
    }

    template <class LookUpText> std::string TextOf(Id id, LookUpText&& lookUpText) {
        if (auto found = m_texts.find(id); found != m_texts.end()) {
            return found->second;
        }
        std::string text = lookUpText(id);
        if (!text.empty()) {
            Remember(text, id);
        }
        return text;
    }

    // The cached id of the text, without asking the catalogue.
    std::optional<Id> CachedId(const std::string& text) const {
        auto found = m_ids.find(text);
        return found == m_ids.end() ? std::nullopt : std::optional<Id>(found->second);
    }

    void Remember(const std::string& text, Id id) {
        m_ids[text] = id;
        m_texts[id] = text;
    }

    // Forgets, both ways, every row whose text `drop` accepts.
    template <class Drop> void ForgetIf(Drop&& drop) {
        for (auto it = m_ids.begin(); it != m_ids.end();) {
            if (!drop(it->first)) {
                ++it;
                continue;
            }
            m_texts.erase(it->second);
            it = m_ids.erase(it);
        }
    }

private:
    std::unordered_map<std::string, Id> m_ids;
    std::unordered_map<Id, std::string> m_texts;
};
