#pragma once
// The state of one run, story or Expedition alike: health and sanity with their maxima, clues, gold and
// curiosity, the one-item Pocket, the outcome, the Madness thresholds crossed, the story events, and the
// run's random source, card factory, deck and card transformer. The story runner owns one per run; fights,
// scenes, rests, the shop and the effects change it only through the operations below, and every real
// change is announced by a signal emitted inside it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/cards/card_instance_factory.h"
#include "core/cards/card_transformer.h"
#include "core/cards/deck_state.h"
#include "core/data/balance_data.h"
#include "core/rng.h"
#include "core/run_view.h"
#include "platform/json.h"
#include "platform/signal.h"

namespace quennor {

class CardDatabase;
class InvestigatorData;
class LocationDatabase;
class LocationItemData;

class RunState : public RunView {
public:
    using Outcome = RunView::Outcome;
    using Item = std::shared_ptr<const LocationItemData>;

    static constexpr const char* OUTCOME_KEYS[] = {"in_progress", "death", "insanity"};
    static constexpr const char* NEGATIVE_AMOUNT = "amount must not be negative (got %d)";

    // The way every new run is made: the investigator's starting deck, and its maxima where it sets them.
    [[nodiscard]] static std::unique_ptr<RunState> for_investigator(const InvestigatorData& investigator,
                                                                    const BalanceData& balance,
                                                                    const CardDatabase& db, std::int64_t seed);
    RunState(const BalanceData& balance, const CardDatabase& db, std::string investigator_id,
             const std::vector<std::string>& starting_card_ids, std::int64_t seed);
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // The "run" fragment of a save.
    [[nodiscard]] Json to_save() const;
    // Draws nothing, emits nothing. Trusts a document the save checks passed; a fragment of the wrong shape
    // gives an error line and null. Without a location database the Pocket stays empty.
    [[nodiscard]] static std::unique_ptr<RunState> restored(const BalanceData& balance, const CardDatabase& db,
                                                            const LocationDatabase* locations, const Json& saved);
    [[nodiscard]] static std::string outcome_key(Outcome outcome);

    [[nodiscard]] const BalanceData& balance() const { return _balance; }
    [[nodiscard]] const CardDatabase& card_db() const { return *_db; }
    [[nodiscard]] const std::string& investigator_id() const { return _investigator_id; }
    [[nodiscard]] int health() const { return _health; }
    [[nodiscard]] int max_health() const { return _max_health; }
    [[nodiscard]] int sanity() const override { return _sanity; }
    [[nodiscard]] int max_sanity() const override { return _max_sanity; }
    [[nodiscard]] int clues() const { return _clues; }
    [[nodiscard]] int gold() const { return _gold; }
    [[nodiscard]] int curiosity() const override { return _curiosity; }
    [[nodiscard]] const Item& pocket() const { return _pocket; }
    [[nodiscard]] Outcome outcome() const { return _outcome; }
    [[nodiscard]] DeckState& deck() { return *_deck; }
    [[nodiscard]] const DeckState& deck() const { return *_deck; }
    [[nodiscard]] Rng& rng() { return _rng; }
    [[nodiscard]] const Rng& rng() const { return _rng; }
    [[nodiscard]] CardInstanceFactory& card_factory() { return _card_factory; }
    [[nodiscard]] const CardInstanceFactory& card_factory() const { return _card_factory; }
    [[nodiscard]] CardTransformer& transformer() { return *_transformer; }

    [[nodiscard]] bool is_over() const { return _outcome != Outcome::IN_PROGRESS; }
    [[nodiscard]] bool is_health_low() const;
    [[nodiscard]] bool is_sanity_low() const;
    [[nodiscard]] const std::vector<int>& madness_threshold_percents() const {
        return _balance.madness_threshold_percents;
    }
    // The crossed thresholds in the balance's order.
    [[nodiscard]] std::vector<int> madness_triggered() const;
    [[nodiscard]] int madness_cards() const;
    [[nodiscard]] bool has_story_event(const std::string& id) const override;
    [[nodiscard]] std::vector<std::string> story_events() const { return _story_events; }

    // Each returns what really changed; a negative amount is an error line and changes nothing.
    int lose_health(int amount);
    int gain_health(int amount);
    int lose_sanity(int amount);
    int gain_sanity(int amount);
    void gain_clues(int amount);
    bool spend_clues(int amount);
    void gain_gold(int amount);
    bool spend_gold(int amount);
    void gain_curiosity(int amount);
    void record_story_event(const std::string& id);
    bool pocket_card(Item item);
    Item swap_pocket(Item item);
    Item take_pocket();

    Signal<int, int> health_changed;  // old, new
    Signal<int, int> sanity_changed;
    Signal<int, int> clues_changed;
    Signal<int, int> gold_changed;
    Signal<int, int> curiosity_changed;
    Signal<const std::string&> story_event_recorded;
    Signal<int, const CardRef&> madness_added;  // threshold percent, the new card
    Signal<const Item&, const Item&> pocket_changed;  // old, new
    Signal<Outcome> run_ended;

private:
    [[nodiscard]] bool refuse_negative(int amount) const;
    [[nodiscard]] bool below_percent(int value, int maximum, int percent) const;
    [[nodiscard]] bool is_crossed(int percent) const;
    void add_madness_card(int percent);
    void end(Outcome outcome);
    void gain(int& value, int amount, Signal<int, int>& changed);
    bool spend(int& value, int amount, Signal<int, int>& changed);

    BalanceData _balance;
    const CardDatabase* _db;
    std::string _investigator_id;
    int _health = 0;
    int _max_health = 0;
    int _sanity = 0;
    int _max_sanity = 0;
    int _clues = 0;
    int _gold = 0;
    int _curiosity = 0;
    Item _pocket;
    Outcome _outcome = Outcome::IN_PROGRESS;
    std::vector<int> _crossed;  // in crossing order; listed in balance order
    std::vector<std::string> _story_events;
    Rng _rng;
    CardInstanceFactory _card_factory;
    std::unique_ptr<DeckState> _deck;
    std::unique_ptr<CardTransformer> _transformer;
};

}  // namespace quennor
