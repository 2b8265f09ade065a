// The review's rules, after lichess's WinPercent, AccuracyPercent and
// Advice: a score becomes winning chances, a move's fall in the mover's
// chances its judgement, and the Win% of every position each side's
// accuracy over the game.
#include "review/rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "position/board.h"

namespace {

double held(double x, double low, double high) {
    return std::min(high, std::max(low, x));
}

// Centipawns held to -1000 .. 1000, a mate as 1000 for its winner.
int held_cp(const Score& score) {
    if (score.mate) return score.winner == White ? 1000 : -1000;
    return std::clamp(score.value, -1000, 1000);
}

double mover_chances(const Score& score, int mover) {
    return mover == White ? winning_chances(score) : -winning_chances(score);
}

double mover_win_percent(const Score& score, int mover) {
    return mover == White ? win_percent(score) : 100 - win_percent(score);
}

bool mate_for(const Score& score, int side) {
    return score.mate && score.winner == side;
}

// The change of a forced mate the move brings, and whether the move may be
// judged at all: a mate kept or one against the mover that stays is not.
bool mate_change(const MoveFacts& f, MateChange& change) {
    change = MateChange::None;
    if (!f.before.mate && mate_for(f.after, f.mover ^ 1)) {
        change = MateChange::Created;
    } else if (mate_for(f.before, f.mover) && !mate_for(f.after, f.mover)) {
        change = MateChange::Lost;
    } else if (f.before.mate && f.after.mate) {
        return false;
    }
    return true;
}

Judgement grade(double fall) {
    if (fall >= 0.3) return Judgement::Blunder;
    if (fall >= 0.2) return Judgement::Mistake;
    if (fall >= 0.1) return Judgement::Inaccuracy;
    return Judgement::None;
}

// Population standard deviation.
double deviation(const double* values, int count) {
    double mean = 0;
    for (int i = 0; i < count; i++) mean += values[i];
    mean /= count;
    double sum = 0;
    for (int i = 0; i < count; i++) sum += (values[i] - mean) * (values[i] - mean);
    return std::sqrt(sum / count);
}

// Each move's weight: the deviation of the Win% in its window, so that the
// game's volatile stretches weigh most.
std::vector<double> volatility_weights(const std::vector<double>& wins) {
    const int n = int(wins.size()) - 1; // moves
    const int window = std::clamp(n / 10, 2, 8);
    std::vector<double> weights;
    const int copies = std::min(window, n + 1) - 2;
    for (int i = 0; i < copies; i++)
        weights.push_back(deviation(wins.data(), std::min(window, n + 1)));
    if (n + 1 < window) {
        weights.push_back(deviation(wins.data(), n + 1));
    } else {
        for (int start = 0; start + window <= n + 1; start++)
            weights.push_back(deviation(wins.data() + start, window));
    }
    for (double& w : weights) w = held(w, 0.5, 12);
    return weights;
}

} // namespace

double winning_chances(const Score& score) {
    if (score.mate) return score.winner == White ? 1 : -1;
    const int cp = std::clamp(score.value, -1000, 1000);
    return 2 / (1 + std::exp(-0.00368208 * cp)) - 1;
}

double win_percent(const Score& score) {
    return 50 + 50 * winning_chances(score);
}

double move_accuracy(double before, double after) {
    return held(103.1668 * std::exp(-0.04354 * (before - after)) - 3.1669, 0, 100);
}

MoveReview move_review(const MoveFacts& f) {
    MoveReview r;
    r.accuracy =
        move_accuracy(mover_win_percent(f.before, f.mover), mover_win_percent(f.after, f.mover));
    const int loss = held_cp(f.before) - held_cp(f.after);
    r.loss = std::max(0, f.mover == White ? loss : -loss);
    if (f.book) {
        r.judgement = Judgement::Book;
        return r;
    }
    const bool gives_mate = f.after.mate && f.after.value == 0;
    if (f.only || f.best || gives_mate) return r;
    MateChange change;
    if (!mate_change(f, change)) return r;
    r.judgement = grade(mover_chances(f.before, f.mover) - mover_chances(f.after, f.mover));
    if (change != MateChange::None) {
        r.mate = change;
        if (r.judgement == Judgement::None) r.judgement = Judgement::Inaccuracy;
    }
    return r;
}

void game_review(int first_mover, const std::vector<Score>& scores, SideReview sides[2]) {
    sides[White] = sides[Black] = SideReview{};
    const int n = int(scores.size()) - 1;
    if (n < 1) return;
    std::vector<double> wins;
    for (const Score& s : scores) wins.push_back(win_percent(s));
    const std::vector<double> weights = volatility_weights(wins);
    double weighted[2] = {0, 0}, weight_sum[2] = {0, 0}, inverse[2] = {0, 0};
    int loss[2] = {0, 0};
    for (int i = 0; i < n; i++) {
        const int mover = i % 2 == 0 ? first_mover : first_mover ^ 1;
        MoveFacts facts;
        facts.mover = mover, facts.before = scores[i], facts.after = scores[i + 1];
        const MoveReview r = move_review(facts);
        weighted[mover] += r.accuracy * weights[i];
        weight_sum[mover] += weights[i];
        inverse[mover] += 1 / std::max(1.0, r.accuracy);
        loss[mover] += r.loss;
        sides[mover].moves++;
    }
    for (int side : {White, Black}) {
        const int moves = sides[side].moves;
        if (moves == 0) continue;
        const double harmonic = moves / inverse[side];
        sides[side].accuracy = (weighted[side] / weight_sum[side] + harmonic) / 2;
        // Losses are never negative: a half rounds up, as a player counts.
        sides[side].average_loss = int(std::floor(double(loss[side]) / moves + 0.5));
    }
}

int judgement_nag(Judgement judgement) {
    switch (judgement) {
    case Judgement::Inaccuracy:
        return 6;
    case Judgement::Mistake:
        return 2;
    case Judgement::Blunder:
        return 4;
    default:
        return 0;
    }
}

const char* judgement_word(Judgement judgement) {
    switch (judgement) {
    case Judgement::Inaccuracy:
        return "Inaccuracy";
    case Judgement::Mistake:
        return "Mistake";
    case Judgement::Blunder:
        return "Blunder";
    default:
        return "";
    }
}

const char* mate_change_text(MateChange mate) {
    switch (mate) {
    case MateChange::Created:
        return "Checkmate is now unavoidable";
    case MateChange::Lost:
        return "Lost forced checkmate sequence";
    default:
        return "";
    }
}

std::string eval_text(const Score& score) {
    if (score.mate) return (score.winner == White ? "#" : "#-") + std::to_string(score.value);
    const int cp = score.value;
    const int magnitude = cp < 0 ? -cp : cp;
    char text[32];
    std::snprintf(text, sizeof text, "%s%d.%02d", cp < 0 ? "-" : "", magnitude / 100,
                  magnitude % 100);
    return text;
}
