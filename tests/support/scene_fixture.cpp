/*
 * Builds a small set of locations and Madness rules from JSON text and runs investigation scenes
 * over it, writing their signals into events. The constructor loads the content and makes a run;
 * after that, open starts a fresh scene, while arrange restores one with a chosen row and deck.
 * Both remember the location and options, which reload needs to rebuild the scene from its own
 * save. play then drives the current scene by a fixed rule and returns its lines and final saves,
 * so two continuations can be compared as text.
 */
#include "tests/support/scene_fixture.h"

#include "core/data/madness_investigation_validator.h"

namespace quennor::testing {

namespace {

// Overrides the card_json defaults with what a Madness card needs. The constructor uses it for
// m_three and m_four, which the Madness rules below name.
Json madness_card(const std::string& id) {
    return card_json(id, R"({"class": "madness", "type": "madness", "rarity": "special", "cost": 0,
        "tags": ["unplayable"], "unlock_source": "madness"})");
}

// "vault": every kind of card, no finale. "crypt": a finale and a key card. "cell": fewer cards than a deal.
constexpr const char* VAULT = R"({
  "id": "vault", "name": "Vault", "story_id": "mere", "art_id": "loc_art", "ambience": "amb_water",
  "deal_size": 4, "resolves_per_deal": 3,
  "cards": [
    {"id": "v_note", "name": "Note", "type": "clue", "text": "T", "art_id": "loc_art",
     "skim_clues": 1, "study_clues": 3, "study_sanity": 3},
    {"id": "v_scrap", "name": "Scrap", "type": "clue", "text": "T", "art_id": "loc_art",
     "skim_clues": 2, "study_clues": 2, "study_sanity": 0},
    {"id": "v_ghoul", "name": "Ghoul", "type": "horror", "text": "T", "art_id": "loc_art", "enemies": ["brute"],
     "horror_damage": {"health": 3}, "evade": {"health": 2}, "avoid_clues": 3},
    {"id": "v_wraith", "name": "Wraith", "type": "horror", "text": "T", "art_id": "loc_art", "enemies": ["cultist"],
     "horror_damage": {"health": 3, "sanity": 2}, "evade": {"health": 1, "sanity": 1}, "avoid_clues": 1},
    {"id": "v_hush", "name": "Hush", "type": "horror", "text": "T", "art_id": "loc_art", "enemies": ["imp"],
     "horror_damage": {}, "evade": {"sanity": 1}, "avoid_clues": 0},
    {"id": "v_vigil", "name": "Vigil", "type": "horror", "text": "T", "art_id": "loc_art", "enemies": ["brute"],
     "horror_damage": {"sanity": 1}, "survive_turns": 2},
    {"id": "v_safe", "name": "Safe", "type": "hidden", "text": "T", "art_id": "loc_art", "reveal_clues": 2,
     "contains": {"id": "v_letter", "name": "Letter", "type": "clue", "text": "T", "art_id": "loc_art",
                  "skim_clues": 1, "study_clues": 2, "study_sanity": 1}},
    {"id": "v_coin", "name": "Coin", "type": "item", "text": "T", "art_id": "loc_art",
     "grants": {"gold": 5, "card_id": "keep"}, "note_text": "A coin."},
    {"id": "v_ring", "name": "Ring", "type": "item", "text": "T", "art_id": "loc_art", "grants": {"gold": 1}},
    {"id": "v_voice", "name": "Voice", "type": "whisper", "text": "T", "art_id": "loc_art",
     "choices": [
       {"label": "Call", "curious": true, "effects": [{"op": "gain_clues", "amount": 1}], "story_event": "called",
        "summons": {"id": "v_drowned", "name": "Drowned", "type": "horror", "text": "T", "art_id": "loc_art",
                    "enemies": ["imp"], "horror_damage": {"health": 2}, "evade": {"sanity": 1}}},
       {"label": "Hush", "curious": false, "effects": []}]},
    {"id": "v_lamp", "name": "Lamp", "type": "item", "text": "T", "art_id": "loc_art",
     "use": {"kind": "restore_sanity", "amount": 5}},
    {"id": "v_flare", "name": "Flare", "type": "item", "text": "T", "art_id": "loc_art", "use": {"kind": "reveal_hidden"}},
    {"id": "v_charm", "name": "Charm", "type": "item", "text": "T", "art_id": "loc_art", "use": {"kind": "evade_horror"}},
    {"id": "v_salt", "name": "Salt", "type": "item", "text": "T", "art_id": "loc_art", "use": {"kind": "silence_madness"}},
    {"id": "v_whistle", "name": "Whistle", "type": "item", "text": "T", "art_id": "loc_art", "use": {"kind": "whistle"}}
  ]})";

// The finale has no enemies and is survived instead, for one turn. With three copies of c_dust
// beside c_map, the ordinary cards outnumber the deal of 2.
constexpr const char* CRYPT = R"({
  "id": "crypt", "name": "Crypt", "story_id": "mere", "art_id": "loc_art", "ambience": "amb_water",
  "deal_size": 2, "resolves_per_deal": 2, "finale": "c_tomb", "key_cards": ["c_map"],
  "cards": [
    {"id": "c_map", "name": "Map", "type": "clue", "text": "T", "art_id": "loc_art",
     "skim_clues": 1, "study_clues": 1, "study_sanity": 0},
    {"id": "c_dust", "name": "Dust", "type": "clue", "text": "T", "art_id": "loc_art",
     "skim_clues": 1, "study_clues": 1, "study_sanity": 0, "copies": 3},
    {"id": "c_tomb", "name": "Tomb", "type": "horror", "text": "T", "art_id": "loc_art",
     "horror_damage": {"sanity": 1}, "survive_turns": 1, "enemies": []}
  ]})";

// Two copies of one clue stand against a deal size of 4 and 3 resolves per deal, so the deck runs
// short on the very first deal.
constexpr const char* CELL = R"({
  "id": "cell", "name": "Cell", "story_id": "mere", "art_id": "loc_art", "ambience": "amb_water",
  "deal_size": 4, "resolves_per_deal": 3,
  "cards": [
    {"id": "l_chalk", "name": "Chalk", "type": "clue", "text": "T", "art_id": "loc_art",
     "skim_clues": 1, "study_clues": 1, "study_sanity": 0, "copies": 2}
  ]})";

// Four rules, two of each sort: m_one and m_three bring an illusion, one looking like a clue and
// one like a horror, while m_two and m_four carry a misread text. The card ids must exist in the
// fixture's cards, against which the file is loaded.
constexpr const char* MADNESS = R"({"effects": [
  {"card_id": "m_one", "illusion": {"id": "il_glimmer", "name": "Glimmer", "type": "illusion", "text": "T",
   "art_id": "loc_art", "looks_like": "clue", "met_text": "Nothing.", "skim_clues": 1, "study_clues": 2,
   "study_sanity": 1, "marked_text": "Marked."}},
  {"card_id": "m_two", "misread_text": "Wrong."},
  {"card_id": "m_three", "illusion": {"id": "il_shape", "name": "Shape", "type": "illusion", "text": "T",
   "art_id": "loc_art", "looks_like": "horror", "met_text": "Reeds.", "face_sanity": 2,
   "horror_damage": {"health": 1, "sanity": 1}}},
  {"card_id": "m_four", "misread_text": "Wrong again."}
]})";

}  // namespace

// The two extra cards go into content here, before the body loads the files that are checked
// against them.
SceneFixture::SceneFixture() : content(std::vector<Json>{madness_card("m_three"), madness_card("m_four")}) {
    // The ids loc_art and amb_water are the ones the JSON above uses for art_id and ambience.
    root = std::make_unique<ContentRoot>(std::initializer_list<const char*>{"art", "loc_art"},
                                         std::initializer_list<const char*>{"amb_water"});
    root->write("data/locations/cell.json", CELL);
    root->write("data/locations/crypt.json", CRYPT);
    root->write("data/locations/vault.json", VAULT);
    // Cards and enemies are passed in because the test locations refer to them: v_coin grants the
    // card "keep" and v_ghoul brings the enemy "brute".
    auto issues =
        locations.load_directory(files::packaged("data/locations"), &content.cards(), nullptr, &content.enemies());
    if (ValidationIssue::has_errors(issues)) {
        // Records the failure without leaving the constructor, so the test goes on with whatever
        // was loaded. An error means the list of issues is not empty, which makes front() valid.
        ADD_FAILURE() << "scene locations do not load: " << described(issues).front();
    }
    const std::string path = root->write("data/madness/madness_investigation.json", MADNESS);
    // Comes after the locations, since the loader is handed them along with the cards and the
    // balance.
    auto madness_issues =
        madness.load_file(path, &content.cards(), &balance, &locations, MadnessInvestigationValidator());
    if (ValidationIssue::has_errors(madness_issues)) {
        ADD_FAILURE() << "scene Madness rules do not load: " << described(madness_issues).front();
    }
    // Closes the circle between the two databases: the rules needed the locations to load, and the
    // locations now take in the illusion cards the rules define. A restored scene is given this
    // same database.
    locations.add_illusions(madness.illusions());
    new_run();
}

void SceneFixture::new_run(const std::vector<std::string>& deck, std::int64_t seed) {
    // The scene was built over the old run, so it goes first and never outlasts it. Lines already
    // in events stay until open, arrange or take_lines clears them.
    scene.reset();
    run = std::make_unique<RunState>(balance, content.cards(), "tester", deck, seed);
}

// Starts a scene from the beginning over the current run, whose health, clues and deck carry over
// from whatever was played before. Clearing events first keeps an earlier scene's lines out of the
// record.
InvestigationSceneState& SceneFixture::open(const std::string& location_id, const SceneOptions& options) {
    _location_id = location_id;
    _options = options;
    events.clear();
    scene = std::make_unique<InvestigationSceneState>(locations.get_deck(location_id), *run, nullptr, true,
                                                      options.madness ? &madness : nullptr, options.horror_study,
                                                      options.leave_rules, options.avoid_percent);
    // Connected before start, so that whatever start announces is recorded too.
    watch(*scene);
    scene->start();
    return *scene;
}

// Makes a save by hand for a scene that is already under way and restores it, so the test picks
// the row and deck instead of depending on a shuffle. For example, a row of v_safe with a deck of
// v_coin leaves the safe at index 0.
InvestigationSceneState& SceneFixture::arrange(const std::string& location_id, const std::vector<std::string>& row,
                                               const std::vector<std::string>& deck, const SceneOptions& options) {
    _location_id = location_id;
    _options = options;
    events.clear();
    // Marked as started, with nothing resolved and no fight, so the given row stands as the
    // current deal. The vectors of ids become JSON arrays.
    Json saved = {{"location", location_id},
                  {"deck", deck},
                  {"row", row},
                  {"resolves_since_deal", 0},
                  {"started", true},
                  {"outcome", "in_progress"},
                  {"start_values", Json::object()},
                  {"madness_added", Json::array()},
                  {"fighting", -1},
                  {"clues_lost", 0},
                  {"struck_on_leave", Json::array()},
                  {"madness",
                   {{"acting", Json::array()},
                    {"silenced", Json::array()},
                    {"unresolved", Json::array()},
                    {"misreads_left", 0}}}};
    // Replaces whole top-level members and does not merge inside them. An override of "madness"
    // that holds just misreads_left would drop acting, silenced and unresolved, so it has to give
    // the full object.
    saved.update(options.saved);
    return restore(saved);
}

// Sends the scene through its save while keeping the same run object. The document is finished
// before restore replaces the scene, and events is not cleared, so lines from before and after the
// reload stay in one sequence. Needs an earlier open or arrange.
InvestigationSceneState& SceneFixture::reload() {
    return restore(scene->to_save());
}

InvestigationSceneState& SceneFixture::restore(const Json& saved) {
    // Takes the location and options from the members and not from the save, so the scene comes
    // back under the rules it was opened with. Unlike open, nothing calls start afterwards.
    scene = InvestigationSceneState::restored(locations.get_deck(_location_id), *run, locations, saved, nullptr,
                                              _options.madness ? &madness : nullptr, _options.horror_study,
                                              _options.leave_rules, _options.avoid_percent);
    if (!scene) {
        ADD_FAILURE() << "the scene does not restore";
        // An unstarted scene takes the place of the refused one, so the returned reference is
        // valid and the test fails with a message instead of crashing on null.
        scene = std::make_unique<InvestigationSceneState>(locations.get_deck(_location_id), *run, nullptr, false);
    }
    // The signals belong to the scene object, so a rebuilt scene has to be connected again.
    watch(*scene);
    return *scene;
}

// A position in this list is the index that the scene's actions and the "@" in the recorded lines
// use.
std::vector<std::string> SceneFixture::row_ids() const {
    std::vector<std::string> ids;
    for (const auto& card : scene->row()) {
        ids.push_back(card->id);
    }
    return ids;
}

// Reads the order from the save document, in the same form that arrange accepts.
std::vector<std::string> SceneFixture::deck_ids() const {
    std::vector<std::string> ids;
    const Json saved = scene->to_save();
    for (const auto& id : saved["deck"]) {
        ids.push_back(id.get<std::string>());
    }
    return ids;
}

// Still returns null after recording the failure, so a caller that dereferences the result must
// check it first.
std::shared_ptr<const LocationCardData> SceneFixture::card(const std::string& id) const {
    auto found = locations.get_card(id);
    if (!found) {
        ADD_FAILURE() << "no test location card " << id;
    }
    return found;
}

// Copies the lines before clearing, so successive calls give separate stretches of the record.
std::vector<std::string> SceneFixture::take_lines() {
    auto lines = events.lines;
    events.clear();
    return lines;
}

// Plays the first allowed action on the row, or pockets, or uses the Pocket, a number of times; fights are won
// at once. The lines it gives are what a continuation looks like.
std::vector<std::string> SceneFixture::play(int steps) {
    std::vector<std::string> done;
    // Stops early once the scene has ended or the run is over, so fewer steps than asked for may
    // be played.
    for (int step = 0; step < steps && !scene->is_ended() && !run->is_over(); ++step) {
        auto& s = *scene;
        bool acted = false;
        // Goes through the row from the left and takes at most one action per step. The size is
        // read again on each pass, but the loop ends as soon as something was done.
        for (int i = 0; i < static_cast<int>(s.row().size()) && !acted; ++i) {
            for (const auto& action : s.actions(i)) {
                // can_act answers with a refusal, so an empty answer means the action is allowed.
                // can_pocket below works the other way round: true means yes.
                if (!s.can_act(i, action)) {
                    (void)s.act(i, action);
                    acted = true;
                    // Leaves at once, because the action may have changed the row and the list of
                    // actions being walked.
                    break;
                }
            }
            // Pocketing is tried after all actions of this card were refused, but before the next
            // card is looked at.
            if (!acted && s.can_pocket(i)) {
                (void)s.pocket(i);
                acted = true;
            }
        }
        // The Pocket is used when no card on the row could be played or pocketed. This is again a
        // refusal, so empty means allowed, and the first target is taken.
        if (!acted && !s.pocket_use_refusal()) {
            (void)s.use_pocket(s.pocket_targets().front());
            acted = true;
        }
        // An action can open a fight; it is settled within the same step, so the next step finds
        // the row free to act on.
        if (s.fighting_index() >= 0) {
            s.finish_fight();
        }
        // Nothing was possible, and further steps would meet the same state.
        if (!acted) {
            break;
        }
    }
    // Includes lines recorded before this call if they were not taken yet, so a comparison should
    // start with take_lines.
    done = take_lines();
    // The last two entries are the scene's and the run's saves. They make a comparison catch
    // differences that no signal showed, and they are present even when no step was played.
    done.push_back(scene->to_save().dump());
    done.push_back(run->to_save().dump());
    return done;
}

// Connects one scene to the shared record. Events is the owner of the connections, as it is for
// the run signals it watches itself, so scene and run lines can stand in one sequence.
void SceneFixture::watch(InvestigationSceneState& watched) {
    using Card = InvestigationSceneState::Card;
    // The handlers outlive this call, so they copy this pointer and the helpers below instead of
    // referring to locals.
    RunEvents* lines = &events;
    // Writes ids in brackets, joined by commas: "[v_note,v_safe]", or "[]" for no cards.
    auto ids = [](const std::vector<Card>& cards) {
        std::string text;
        for (const auto& card : cards) {
            text += (text.empty() ? "" : ",") + card->id;
        }
        return "[" + text + "]";
    };
    // Makes a handler for signals that carry a card and its index: at("resolved") writes "resolved
    // v_note@0". The word is copied into the handler, so the temporary string may go.
    auto at = [lines](const std::string& what) {
        return [lines, what](const Card& card, int index) {
            lines->add(what + " " + card->id + "@" + std::to_string(index));
        };
    };
    watched.dealt.connect(events, [lines, ids](const std::vector<Card>& cards) { lines->add("dealt " + ids(cards)); });
    watched.refilled.connect(events,
                             [lines, ids](const std::vector<Card>& cards) { lines->add("refilled " + ids(cards)); });
    watched.resolved.connect(events, at("resolved"));
    watched.avoided.connect(events, at("avoided"));
    watched.horror_struck.connect(events, at("struck"));
    watched.went_cold.connect(events, at("cold"));
    watched.pocketed.connect(events, at("pocketed"));
    watched.used_now.connect(events, at("used_now"));
    watched.illusion_met.connect(events, at("illusion"));
    watched.misread.connect(events, at("misread"));
    // Shows both cards and the place: the safe opened at index 2 gives "revealed
    // v_safe->v_letter@2".
    watched.revealed.connect(events, [lines](const Card& hidden, const Card& inside, int index) {
        lines->add("revealed " + hidden->id + "->" + inside->id + "@" + std::to_string(index));
    });
    watched.pocket_dropped.connect(events, [lines](const RunState::Item& item) { lines->add("dropped " + item->id); });
    watched.pocket_used.connect(events, [lines](const RunState::Item& item) { lines->add("pocket_used " + item->id); });
    watched.summoned.connect(events, [lines](const Card& card) { lines->add("summoned " + card->id); });
    // Choices are told apart by their label, so answering the voice with its first choice gives
    // "chose v_voice Call".
    watched.whisper_chosen.connect(events, [lines](const LocationWhisperData& card, const WhisperChoiceData& choice) {
        lines->add("chose " + card.id + " " + choice.label);
    });
    // Enemies keep the order and repeats of the signal; one brute at index 1 gives "fight@1
    // [brute] exposed 0" when the last value is 0.
    watched.fight_requested.connect(events, [lines](int index, const std::vector<std::string>& enemies, int exposed) {
        std::string names;
        for (const auto& id : enemies) {
            names += (names.empty() ? "" : ",") + id;
        }
        lines->add("fight@" + std::to_string(index) + " [" + names + "] exposed " + std::to_string(exposed));
    });
    watched.ended.connect(events, [lines](InvestigationSceneState::Outcome outcome, int forfeited) {
        lines->add("ended " + InvestigationSceneState::outcome_key(outcome) + " " + std::to_string(forfeited));
    });
    // The illusion may be null, and "-" then takes the place of its id while the index is still
    // written.
    watched.silenced.connect(events, [lines](const CardRef& madness_card, const Card& illusion, int index) {
        lines->add("silenced " + madness_card->text() + " " + (illusion ? illusion->id : "-") + "@" +
                   std::to_string(index));
    });
}

}  // namespace quennor::testing
