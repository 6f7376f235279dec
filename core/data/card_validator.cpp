/*
 * Checks parsed card documents in two passes and gathers the findings in one issue list. The first
 * pass puts each document through the schema, notes which fields it complained about, and applies
 * the rules that need only the card itself. References to other cards are merely written down
 * then, since the named card may stand in a later document. The second pass looks them up among
 * the collected definitions and compares variants with their base cards.
 */
#include "core/data/card_validator.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/combat/status_registry.h"
#include "core/data/json_schema_validator.h"
#include "platform/format.h"

namespace quennor {

namespace {

constexpr const char* CARD_LABEL = "cards[%d]";

// A non-object or a missing key gives one shared null value. Lookups can therefore be nested, as
// for the upgrade's text, and the address of the result may be kept, since that null is static.
const Json& member(const Json& object, const char* key) {
    static const Json absent;
    if (!object.is_object()) {
        return absent;
    }
    auto it = object.find(key);
    return it == object.end() ? absent : *it;
}

// Tells an explicit null from a missing key, which member cannot, as both come back from it as
// null.
bool has_member(const Json& object, const char* key) {
    return object.is_object() && object.contains(key);
}

// A list that is absent or no array holds nothing, so a card without tags simply counts as lacking
// the tag.
bool holds_string(const Json& list, const char* text) {
    return list.is_array() &&
           std::any_of(list.begin(), list.end(), [&](const Json& v) { return v.is_string() && v.get<std::string>() == text; });
}

// The whole part of a number, clamped into int64; nullopt for anything but a finite number.
std::optional<std::int64_t> whole_part(const Json& value) {
    if (value.is_number_integer()) {
        return json::whole_number(value);
    }
    if (!value.is_number_float()) {
        return std::nullopt;
    }
    double number = value.get<double>();
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    // Cuts toward zero: 2.9 gives 2, -2.9 gives -2 and 0.5 gives 0.
    number = std::trunc(number);
    // 2^63 as a double; anything at or beyond it is clamped rather than converted.
    constexpr double LIMIT = 9223372036854775808.0;
    // Converting a double outside the int64 range is undefined behaviour. The upper test includes
    // 2^63, which is one too large, while the lower one lets -2^63 through because it fits.
    if (number >= LIMIT) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (number < -LIMIT) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(number);
}

// "cards[3]" alone or followed by ".field.path": the index and the field path.
std::optional<std::pair<std::size_t, std::string>> split_card_path(const std::string& path) {
    static const std::string head = "cards[";
    if (!path.starts_with(head)) {
        return std::nullopt;
    }
    std::size_t close = path.find(']', head.size());
    // Empty brackets are refused, and so are more than nine digits, which keeps the index at
    // 999999999 or below and the sum in the loop from overflowing.
    if (close == std::string::npos || close == head.size() || close - head.size() > 9) {
        return std::nullopt;
    }
    std::size_t index = 0;
    for (std::size_t i = head.size(); i < close; ++i) {
        if (path[i] < '0' || path[i] > '9') {
            return std::nullopt;
        }
        // For "cards[12].effects[0].op" the index goes from 0 to 1 to 12.
        index = index * 10 + static_cast<std::size_t>(path[i] - '0');
    }
    if (close + 1 == path.size()) {
        return std::pair{index, std::string()};
    }
    if (path[close + 1] != '.') {
        return std::nullopt;
    }
    // Skips the bracket and the dot. In "cards[12].effects[0].op" the bracket is at 8, so the
    // field path starts at 10 and reads "effects[0].op".
    return std::pair{index, path.substr(close + 2)};
}

// A kept field's value as the variant check compares it: numbers by their whole part, absent as 0.
std::string kept_field_text(const Json& card, const char* key) {
    const Json& value = member(card, key);
    // Only a missing key counts as 0; an explicit null goes on to be printed as JSON and so
    // differs from it.
    if (value.is_null() && !has_member(card, key)) {
        return "0";
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (auto whole = whole_part(value)) {
        return std::to_string(*whole);
    }
    return json::print_compact(value);
}

}  // namespace

// The state of one validate_documents call. Each document goes through file first, then
// resolve_references and check_variants use the definitions of all of them, and take comes last
// because it moves the issues out. Raw pointers into the documents are kept, so those must stay
// alive and unchanged until the run ends.
class CardValidator::Run {
public:
    explicit Run(const CardValidator& validator, Issues issues) : _v(validator), _issues(std::move(issues)) {}

    void file(const std::string& path, const Json& document);
    void resolve_references();
    void check_variants();
    Issues take() { return std::move(_issues); }

private:
    struct Definition {
        std::string place;  // "data/cards/a.json cards[2]", as a duplicate names it
        const Json* card = nullptr;
    };
    struct Recorded {
        // Built when the reference is met, because _file and _label have moved on by the time it
        // is resolved. Its file, card and path also serve the other messages about this reference.
        ValidationIssue missing;  // reported when the named card does not exist
        std::string named;
        Reference kind = Reference::EFFECT;
        const Json* referrer_target = nullptr;  // null for EFFECT
    };
    struct Variant {
        std::string file;
        std::string label;
        const Json* card = nullptr;
    };

    // True when the schema already reported this path of the card at hand, so that a rule need not
    // complain about the same field again. The whole path must match: a report on "effects[0].op"
    // does not flag "effects".
    [[nodiscard]] bool flagged(const std::string& path) const { return _flagged.contains({_index, path}); }
    void error(const std::string& path, const std::string& message) {
        _issues.push_back(ValidationIssue::make_error(_file, _label, path, message));
    }
    void record(Reference kind, const std::string& named, const std::string& path, const Json* target) {
        _references.push_back(
            {ValidationIssue::make_error(_file, _label, path, format(NO_SUCH_CARD, named)), named, kind, target});
    }
    void card_rules(const Json& card);
    void forbidden_knowledge(const Json& card);
    void readable_text(const Json& card);
    void reveals(const Json& card, const std::string& id);
    void variants(const Json& card, const std::string& id);
    void effects(const Json& card);

    const CardValidator& _v;
    Issues _issues;
    std::map<std::string, Definition> _definitions;
    std::vector<Recorded> _references;
    std::vector<Variant> _variants;
    std::set<std::pair<std::size_t, std::string>> _flagged;  // of the file at hand
    std::string _file;
    std::size_t _index = 0;
    std::string _label;
};

// The schema loader and the art member are both handed _setup_issues during construction, so it
// has to be declared ahead of them.
CardValidator::CardValidator(const std::string& schema_path, const std::string& manifest_path)
    : _schema(DataFiles::load_schema(schema_path, _setup_issues)),
      _art(manifest_path, &_setup_issues),
      _statuses(StatusRegistry::shared_default()) {}

CardValidator::~CardValidator() = default;

Issues CardValidator::validate_documents(const DataFiles::Documents& documents) const {
    // Without a schema the documents are left unchecked and the setup issues are the whole result.
    if (!_schema) {
        return _setup_issues;
    }
    // Starts from a copy of the setup issues, so each call reports them again ahead of its own
    // findings.
    Run run(*this, _setup_issues);
    for (const auto& [path, document] : documents) {
        run.file(path, document);
    }
    run.resolve_references();
    run.check_variants();
    return run.take();
}

void CardValidator::Run::file(const std::string& path, const Json& document) {
    _file = path;
    // Card indexes start at 0 again in each document, so leftovers from the previous one would
    // silence rules for the wrong cards.
    _flagged.clear();
    const Json& cards = member(document, "cards");
    // Names a card by its id, or by its position when the id is missing, empty or no string. The
    // range is tested because the index may come from the text of a schema issue.
    auto label_at = [&](std::size_t index) {
        if (cards.is_array() && index < cards.size()) {
            const Json& id = member(cards[index], "id");
            if (id.is_string() && !id.get<std::string>().empty()) {
                return id.get<std::string>();
            }
        }
        return format(CARD_LABEL, index);
    };
    // The schema goes first because the card rules below consult _flagged. Issues are taken by
    // value so that they can be rewritten.
    for (auto issue : _v._schema->validate(document)) {
        // An issue that names a file already is about the schema itself (its work limit), not this file.
        if (issue.file.empty()) {
            issue.file = path;
        }
        // An issue at "cards[3].cost" gets the label of card 3 and the path "cost", and (3,
        // "cost") is flagged. A path outside the cards stays as it is and flags nothing.
        if (auto split = split_card_path(issue.path)) {
            issue.card = label_at(split->first);
            issue.path = split->second;
            _flagged.insert(*split);
        }
        _issues.push_back(std::move(issue));
    }
    if (!cards.is_array()) {
        return;
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!cards[i].is_object()) {
            continue;
        }
        _index = i;
        _label = label_at(i);
        card_rules(cards[i]);
        // Comparison with the base card waits until all documents are read, since the base may
        // come later.
        const Json& base = member(cards[i], "variant_of");
        if (base.is_string() && !flagged("variant_of")) {
            _variants.push_back({_file, _label, &cards[i]});
        }
    }
}

void CardValidator::Run::card_rules(const Json& card) {
    const Json& id_value = member(card, "id");
    const std::string id = id_value.is_string() ? id_value.get<std::string>() : "";
    if (id_value.is_string()) {
        // The first card with an id stays the one that references resolve to. A later one gets an
        // error naming the first one's place, but still goes through the rules below.
        auto first = _definitions.find(id);
        if (first != _definitions.end()) {
            error("id", format(DUPLICATE_ID, first->second.place));
        } else {
            _definitions.emplace(
                id, Definition{files::without_packaged_prefix(_file) + " " + format(CARD_LABEL, _index), &card});
        }
    }
    forbidden_knowledge(card);
    readable_text(card);
    if (!flagged("art_id")) {
        if (auto issue = _v._art.check(member(card, "art_id"), _file, _label, "art_id")) {
            _issues.push_back(std::move(*issue));
        }
    }
    reveals(card, id);
    variants(card, id);
    effects(card);
}

// Applied to the card as written and again as upgraded. When the schema flagged either field of
// the base card both checks are dropped, since the upgraded card may inherit the bad value.
void CardValidator::Run::forbidden_knowledge(const Json& card) {
    if (flagged("sanity_cost") || flagged("tags")) {
        return;
    }
    auto check = [&](const Json& sanity_cost, const Json& tags, const std::string& path) {
        auto whole = whole_part(sanity_cost);
        // The cost is cut to its whole part first, so 0.5 counts as 0 and asks for no tag.
        if (whole && *whole > 0 && !holds_string(tags, FORBIDDEN_KNOWLEDGE_TAG)) {
            error(path, format(SANITY_NEEDS_TAG, *whole, FORBIDDEN_KNOWLEDGE_TAG));
        }
    };
    check(member(card, "sanity_cost"), member(card, "tags"), "sanity_cost");
    const Json& upgrade = member(card, "upgrade");
    // An upgrade that touches neither field would only repeat the result of the first check.
    if (!has_member(upgrade, "sanity_cost") && !has_member(upgrade, "tags")) {
        return;
    }
    if (flagged("upgrade.sanity_cost") || flagged("upgrade.tags")) {
        return;
    }
    // Combines the values as CardData::with_upgrade does, a present key replacing the whole value.
    // Take a tagged card with sanity_cost 2 whose upgrade sets tags to ["exhaust"]: the cost stays
    // 2, the tag is lost, and the error is placed at "upgrade".
    const Json& sanity_cost = has_member(upgrade, "sanity_cost") ? upgrade["sanity_cost"] : member(card, "sanity_cost");
    const Json& tags = has_member(upgrade, "tags") ? upgrade["tags"] : member(card, "tags");
    check(sanity_cost, tags, "upgrade");
}

void CardValidator::Run::readable_text(const Json& card) {
    auto check = [&](const Json& text, const std::string& path) {
        if (!text.is_string() || flagged(path)) {
            return;
        }
        std::size_t length = json::text_length(text.get<std::string>());
        // A text of exactly READABLE_TEXT_LENGTH passes, and a longer one gets a warning rather
        // than an error.
        if (length > static_cast<std::size_t>(READABLE_TEXT_LENGTH)) {
            _issues.push_back(ValidationIssue::make_warning(_file, _label, path,
                                                            format(TEXT_TOO_LONG, length, READABLE_TEXT_LENGTH)));
        }
    };
    check(member(card, "text"), "text");
    check(member(member(card, "upgrade"), "text"), "upgrade.text");
}

void CardValidator::Run::reveals(const Json& card, const std::string& id) {
    const bool unknowable = holds_string(member(card, "tags"), UNKNOWABLE_TAG);
    const bool has_reveals = has_member(card, "reveals_as");
    // The tag and the reveals_as key must come together. Both fields have to be unflagged, as a
    // bad value in one would make the verdict on the other meaningless.
    if (!flagged("tags") && !flagged("reveals_as")) {
        if (unknowable && !has_reveals) {
            error("tags", UNKNOWABLE_NEEDS_REVEALS);
        } else if (has_reveals && !unknowable) {
            error("reveals_as", REVEALS_NEEDS_UNKNOWABLE);
        }
    }
    const Json& reveals_as = member(card, "reveals_as");
    if (!reveals_as.is_array() || flagged("reveals_as")) {
        return;
    }
    for (std::size_t i = 0; i < reveals_as.size(); ++i) {
        const std::string path = format("reveals_as[%d]", i);
        if (!reveals_as[i].is_string() || flagged(path)) {
            continue;
        }
        const std::string named = reveals_as[i].get<std::string>();
        // id is empty when the card has no string id, so the second test keeps an empty entry from
        // being taken for the card itself.
        if (named == id && member(card, "id").is_string()) {
            error(path, REVEALS_AS_ITSELF);
        } else {
            // The card's own target goes along so that resolve_references can compare it with that
            // of the named card.
            record(Reference::REVEAL, named, path, &member(card, "target"));
        }
    }
}

// A card naming itself is reported at once; whether the named card exists and fits is left to
// resolve_references.
void CardValidator::Run::variants(const Json& card, const std::string& id) {
    const bool has_id = member(card, "id").is_string();
    const Json& corrupted = member(card, "corrupted_variant");
    if (corrupted.is_string() && !flagged("corrupted_variant")) {
        if (has_id && corrupted.get<std::string>() == id) {
            error("corrupted_variant", OWN_CORRUPTED_VARIANT);
        } else {
            record(Reference::VARIANT, corrupted.get<std::string>(), "corrupted_variant", &member(card, "target"));
        }
    }
    const Json& grey = member(card, "grey_variant");
    if (grey.is_string() && !flagged("grey_variant")) {
        if (has_id && grey.get<std::string>() == id) {
            // Together with the later rule that a grey variant must carry the grey tag, this rules
            // out chains of grey cards.
            error("grey_variant", OWN_GREY_VARIANT);
        } else if (holds_string(member(card, "tags"), GREY_TAG) && !flagged("tags")) {
            error("grey_variant", GREY_TURNS_GREY);
        } else {
            record(Reference::GREY, grey.get<std::string>(), "grey_variant", &member(card, "target"));
        }
    }
}

void CardValidator::Run::effects(const Json& card) {
    // An upgrade does not replace the target, so the card's own one is the measure for the
    // upgrade's effects too.
    const bool card_targets_enemy = member(card, "target") == "enemy";
    const Json& upgrade = member(card, "upgrade");
    struct List {
        std::string path;
        const Json* effects;
        const Json* tags;  // the tags a "reveal" effect of this list is measured against
        bool held;
    };
    // The upgrade's effects are measured against its own tags if it has that key, else against the
    // tags it inherits.
    const List lists[] = {
        {"effects", &member(card, "effects"), &member(card, "tags"), false},
        {"upgrade.effects", &member(upgrade, "effects"),
         has_member(upgrade, "tags") ? &upgrade["tags"] : &member(card, "tags"), false},
        {"held_effects", &member(card, "held_effects"), &member(card, "tags"), true},
    };
    for (const auto& list : lists) {
        if (!list.effects->is_array()) {
            continue;
        }
        for (std::size_t i = 0; i < list.effects->size(); ++i) {
            const Json& effect = (*list.effects)[i];
            if (!effect.is_object()) {
                continue;
            }
            // Gives prefixes such as "upgrade.effects[1].", in the form that flagged paths have
            // once the card part is split off.
            const std::string at = format("%s[%d].", list.path, i);
            const std::string target_path = at + "target";
            if (member(effect, "target") == "enemy") {
                // Held effects may not target an enemy at all, while effects in the other lists
                // may if the card itself does.
                if (list.held) {
                    if (!flagged(target_path)) {
                        error(target_path, HELD_ENEMY_TARGET);
                    }
                } else if (!card_targets_enemy && !flagged("target") && !flagged(target_path)) {
                    error(target_path, ENEMY_NEEDS_CARD_TARGET);
                }
            }
            const std::string op_path = at + "op";
            if (member(effect, "op") == "reveal" && !holds_string(*list.tags, UNKNOWABLE_TAG) && !flagged(op_path) &&
                !flagged("tags")) {
                error(op_path, REVEAL_NEEDS_UNKNOWABLE);
            }
            const Json& status = member(effect, "status");
            const std::string status_path = at + "status";
            if (status.is_string() && !_v._statuses->has_status(status.get<std::string>()) && !flagged(status_path)) {
                error(status_path, format(UNKNOWN_STATUS, status.get<std::string>()));
            }
            const Json& op = member(effect, "op");
            const Json& card_id = member(effect, "card_id");
            const std::string card_id_path = at + "card_id";
            const bool references = op.is_string() && std::any_of(std::begin(CARD_REFERENCE_OPS),
                                                                  std::end(CARD_REFERENCE_OPS),
                                                                  [&](const char* o) { return op == o; });
            // No target is passed along, so the card named by an effect must exist but its target
            // is not compared.
            if (references && card_id.is_string() && !flagged(card_id_path)) {
                record(Reference::EFFECT, card_id.get<std::string>(), card_id_path, nullptr);
            }
        }
    }
}

// Settles references in the order they were recorded. Each gets at most one issue, as a failed
// test moves on to the next reference.
void CardValidator::Run::resolve_references() {
    std::map<std::string, std::string> grey_sources;  // grey card id to the label of the card decaying to it
    for (const auto& reference : _references) {
        const ValidationIssue& at = reference.missing;
        auto report = [&](const std::string& message) {
            _issues.push_back(ValidationIssue::make_error(at.file, at.card, at.path, message));
        };
        // A grey card may have one source only. If a and b both name g, a enters the map first and
        // b is then told that a already has it. The entry is made before g is looked up, so b gets
        // this message even when g does not exist.
        if (reference.kind == Reference::GREY) {
            auto earlier = grey_sources.find(reference.named);
            if (earlier != grey_sources.end()) {
                report(format(ALREADY_GREY_VARIANT, reference.named, earlier->second));
                continue;
            }
            grey_sources.emplace(reference.named, at.card);
        }
        auto named = _definitions.find(reference.named);
        if (named == _definitions.end()) {
            _issues.push_back(reference.missing);
            continue;
        }
        const Json& card = *named->second.card;
        if (reference.kind == Reference::REVEAL && holds_string(member(card, "tags"), UNKNOWABLE_TAG)) {
            report(format(REVEALS_AS_UNKNOWABLE, reference.named));
            continue;
        }
        if (reference.kind == Reference::GREY && !holds_string(member(card, "tags"), GREY_TAG)) {
            report(format(GREY_WITHOUT_TAG, reference.named));
            continue;
        }
        if (reference.kind == Reference::EFFECT || !reference.referrer_target) {
            continue;
        }
        // Reached by revealed, corrupted and grey cards alike: each must have the same target as
        // the card that names it.
        const Json& theirs = member(card, "target");
        const Json& ours = *reference.referrer_target;
        if (theirs.is_string() && ours.is_string() && theirs != ours) {
            report(format(TARGET_DIFFERS, reference.named, theirs.get<std::string>(), ours.get<std::string>()));
        }
    }
}

void CardValidator::Run::check_variants() {
    for (const auto& variant : _variants) {
        const Json& card = *variant.card;
        auto report = [&](const std::string& message, const std::string& path) {
            _issues.push_back(ValidationIssue::make_error(variant.file, variant.label, path, message));
        };
        const Json& source = member(card, "unlock_source");
        // Does not end the check, so a variant can get this error as well as one about its base.
        if (source.is_string() && !source.get<std::string>().starts_with(ACHIEVEMENT_PREFIX)) {
            report(format(VARIANT_NEEDS_ACHIEVEMENT, ACHIEVEMENT_PREFIX), "unlock_source");
        }
        // Read without a type test because file queues only cards whose variant_of is a string.
        const std::string base_id = member(card, "variant_of").get<std::string>();
        const Json& id = member(card, "id");
        if (id.is_string() && id.get<std::string>() == base_id) {
            report(OWN_VARIANT, "variant_of");
            continue;
        }
        auto base = _definitions.find(base_id);
        if (base == _definitions.end()) {
            report(format(NO_SUCH_CARD, base_id), "variant_of");
            continue;
        }
        const Json& base_card = *base->second.card;
        // Variants go one level deep, so the base must not name a base of its own.
        if (has_member(base_card, "variant_of")) {
            report(format(VARIANT_OF_VARIANT, base_id), "variant_of");
            continue;
        }
        // Each differing field gets its own issue. A field that is 0 in one card and missing in
        // the other counts as equal.
        for (const char* field : VARIANT_KEPT_FIELDS) {
            std::string ours = kept_field_text(card, field);
            std::string theirs = kept_field_text(base_card, field);
            if (ours != theirs) {
                report(format(VARIANT_FIELD_DIFFERS, field, ours, base_id, theirs), "variant_of");
            }
        }
    }
}

}  // namespace quennor
