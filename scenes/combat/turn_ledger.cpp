/*
 * Stacks paper slips on one sheet, with a rule between neighbours, and sizes the ledger to hold
 * them. Headings and rows both pass through add_line, which appends the slip and its text to be
 * read, shows the ledger and calls fit to place everything anew. The lines and the read texts run
 * in parallel, and there is one rule fewer than lines; fit depends on that. Once emptied by clear,
 * the ledger stays hidden until the next line.
 */
#include "scenes/combat/turn_ledger.h"

#include <algorithm>

#include "engine/canvas.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_style_box.h"

namespace quennor {

using engine::Vec2;

namespace {

// Copying byte by byte leaves UTF-8 characters whole, since the byte of a space never occurs
// inside a longer one.
std::string with_no_break_spaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ') {
            out += TurnLedger::NO_BREAK_SPACE;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

TurnLedger::TurnLedger(float width, float turn_degrees) : PaperSlip(width, turn_degrees) {
    set_name("TurnLedger");
    set_accessible_name(std::string(ROLE));
    hide_own_row();
    _sheet = make_child<engine::Control>("Sheet");
    _sheet->set_mouse_filter(engine::PointerFilter::IGNORE);
    fit();
}

// Adds a heading without clearing, so several actions can follow one another. The drawn text ties
// the dot to the name and the words of head to each other, so that "Wolf" and "Bite hard" can
// break only after the dot; the read text has ordinary spaces.
void TurnLedger::begin(const std::string& enemy_name, const std::string& head) {
    std::string read = head.empty() ? enemy_name : enemy_name + " " + std::string(MIDDLE_DOT) + " " + head;
    std::string drawn = head.empty() ? enemy_name
                                     : enemy_name + std::string(NO_BREAK_SPACE) + std::string(MIDDLE_DOT) + " " +
                                           with_no_break_spaces(head);
    add_line("", "", drawn, kit::colour("sepia-700"), read);
}

void TurnLedger::add_row(const std::string& icon, const std::string& lead, const std::string& rest) {
    add_line(icon, lead, rest, kit::colour("ink-900"), "");
}

void TurnLedger::add_line(const std::string& icon, const std::string& lead, const std::string& rest,
                          engine::Color colour, const std::string& read) {
    // The first line gets no rule, so rule i - 1 belongs above line i.
    if (!_lines.empty()) {
        _rules.push_back(_sheet->make_child<DrawnControl>("Rule", [](engine::Canvas& canvas, Vec2 size) {
            canvas.draw_rect({{}, size}, kit::colour("sepia-500"));
        }));
    }
    auto* line = _sheet->make_child<PaperSlip>();
    line->set_bare(true);
    line->set_icon(icon);
    line->set_colour(colour);
    line->set_width(std::max(slip_width() - margins().x, 0.0f));
    line->show_words(lead, rest);
    _lines.push_back(line);
    // An empty read text stands for the slip's own words.
    _read.push_back(read.empty() ? line->text() : read);
    show();
    fit();
}

void TurnLedger::clear() {
    // The slips are freed later, so they are hidden now to vanish at once. The lists must be empty
    // before fit runs, or it would place slips that are on their way out.
    for (PaperSlip* line : _lines) {
        line->hide();
        line->free_later();
    }
    for (DrawnControl* rule : _rules) {
        rule->hide();
        rule->free_later();
    }
    _lines.clear();
    _rules.clear();
    _read.clear();
    _ring_side = RingSide::NONE;
    hide();
    fit();
}

void TurnLedger::set_ring_side(RingSide side) {
    if (side == _ring_side) {
        return;
    }
    _ring_side = side;
    fit();
}

// The width the first line gives up for the ring: the ring's reach from the edge less what the
// left margin already covers. A reach of 22 with a margin of 12 gives 10; a wider margin than
// reach gives 0.
float TurnLedger::ring_room() const {
    Vec2 inset = kit::pair("combat/chain/ledger_to_inset");
    float reach = inset.x + kit::measure("combat/chain/ring_radius") + kit::measure("combat/chain/ring_width") / 2.0f +
                  kit::measure("combat/chain/ring_outline") + kit::measure("combat/chain/ledger_ring_gap");
    return std::max(reach - face()->content_margin(engine::Side::LEFT), 0.0f);
}

std::string TurnLedger::text() const {
    std::string joined;
    for (const std::string& read : _read) {
        if (!joined.empty()) {
            joined += '\n';
        }
        joined += read;
    }
    return joined;
}

void TurnLedger::fit() {
    // The constructor calls inherited methods before the sheet exists, and any refit they ask for
    // would land in this override.
    if (_sheet == nullptr) {
        return;
    }
    Vec2 margin = margins();
    Vec2 start = paper_margin_start();
    float inner = std::max(slip_width() - margin.x, 0.0f);
    float hairline = kit::rule("hairline");
    float y = 0.0f;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        if (i > 0) {
            y += kit::measure("combat/ledger_row_gap");
            _rules[i - 1]->set_rect({{0.0f, y}, {inner, hairline}});
            y += hairline + kit::measure("combat/ledger_rule_pad");
        }
        // Only the first line makes way for the ring. With an inner width of 180 and a room of 10
        // it is 170 wide, starting at 10 for a ring on the left and at 0 for one on the right.
        float room = i == 0 && _ring_side != RingSide::NONE ? ring_room() : 0.0f;
        PaperSlip* line = _lines[i];
        line->set_width(std::max(inner - room, 0.0f));
        line->place({_ring_side == RingSide::LEFT && i == 0 ? room : 0.0f, y});
        // Read after set_width, as a narrower slip may wrap its words and grow taller.
        y += line->size().y;
    }
    _sheet->set_rect({start, {inner, y}});
    set_slip_size({inner + margin.x, y + margin.y});
}

}  // namespace quennor
