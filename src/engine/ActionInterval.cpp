/*
 * Moves, scales, rotations and fades record the target's state in startWithTarget and compute each
 * update from that record and the progress t, so a start must come before updates and a new start
 * begins afresh. Sequence, Repeat and Spawn turn t back into seconds and drive their parts through
 * update; the first two share PartsInOrder for this. RepeatForever instead lets its inner action
 * keep its own time through step. A part may stop the whole from inside an update, so the loops
 * check target_ again as they go.
 */
#include "engine/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace eng {

namespace {

// Rounding can make the result at t = 1 differ slightly from `to`, so callers set the end value
// directly there. Values of t outside 0 to 1 extrapolate.
float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

// Copies each part, so that a cloned composite shares no running state with its source. The
// returned pointers are plain; the new composite's init takes the references.
std::vector<FiniteTimeAction*> clones(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(parts.size());
    for (const auto& p : parts) out.push_back(p->clone());
    return out;
}

}  // namespace

// --- MoveBy / MoveTo --------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the same point, so the first update sees only movement made since the start.
    start_ = previous_ = target ? target->getPosition() : Vec2::ZERO;
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Shifts the start by whatever others moved the node since the last update. With a delta of 10
    // from 0, t = 0.5 writes 5; if game code then sets 8, the start becomes 3 and the move ends at
    // 13.
    start_ += target_->getPosition() - previous_;
    const Vec2 p = t == 1.f ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(duration_, delta_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance depends on where the node is now, so it is worked out at each start, after the
    // base has recorded start_.
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    // start_ is not shifted here as in MoveBy: moves made by others are overwritten by the next
    // update.
    if (target_) target_->setPosition(t == 1.f ? end_ : start_ + delta_ * t);
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(duration_, end_);
}

// --- ScaleTo / ScaleBy ------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    argX_ = scaleX;
    argY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
    // The arguments stay untouched and the ends are set again at each start, since ScaleBy
    // replaces them with products.
    endX_ = argX_;
    endY_ = argY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t == 1.f)
        target_->setScale(endX_, endY_);
    else
        target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(duration_, argX_, argY_);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return createAutoreleased<ScaleBy>(duration, scale, scale);
}
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Must follow the base call, which records the start scale and sets the ends to the bare
    // factors. From scale 2 a factor of 1.5 ends at 3; run again from there, it ends at 4.5.
    endX_ = startX_ * argX_;
    endY_ = startY_ * argY_;
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(duration_, argX_, argY_);
}

// --- RotateBy ---------------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return createAutoreleased<RotateBy>(duration, deltaDegrees);
}

bool RotateBy::init(float duration, float deltaDegrees) {
    delta_ = deltaDegrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0.f;
}

void RotateBy::update(float t) {
    // The angle is not wrapped: 350 degrees turned by 20 ends at 370.
    if (target_) target_->setRotation(t == 1.f ? start_ + delta_ : start_ + delta_ * t);
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(duration_, delta_);
}

// --- fades ------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (!target_) return;
    if (t == 1.f) {
        target_->setOpacity(to_);
        return;
    }
    // Rounding keeps the cast from cutting fractions off: from 0 to 255, t = 0.25 gives 63.75 and
    // so 64. The clamp is needed because a back ease can push t outside 0 to 1, and converting an
    // out-of-range float to an integer is undefined.
    const float v = std::round(lerp(float(from_), float(to_), t));
    target_->setOpacity(std::uint8_t(std::clamp(v, 0.f, 255.f)));
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(duration_, to_);
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration, std::uint8_t(255));
}
FadeIn* FadeIn::clone() const {
    return FadeIn::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, std::uint8_t(0));
}
FadeOut* FadeOut::clone() const {
    return FadeOut::create(duration_);
}

// --- Blink, DelayTime -------------------------------------------------------------------

Blink* Blink::create(float duration, unsigned times) {
    return createAutoreleased<Blink>(duration, times);
}

bool Blink::init(float duration, unsigned times) {
    times_ = times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target ? target->isVisible() : true;
}

void Blink::update(float t) {
    if (!target_) return;
    // Zero blinks leave no slice to divide the duration into, so the visibility just stays as it
    // was.
    if (t >= 1.f || times_ == 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    const float slice = 1.f / float(times_);
    // With two blinks a slice is 0.5: t = 0.6 is 0.1 into the second slice and hidden, t = 0.8 is
    // 0.3 into it and shown.
    target_->setVisible(std::fmod(t, slice) >= slice * 0.5f);
}

void Blink::stop() {
    // Restores before the base stop, while target_ is still set; this also covers a blink cut
    // short while hidden.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

Blink* Blink::clone() const {
    return Blink::create(duration_, times_);
}

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}
DelayTime* DelayTime::clone() const {
    return DelayTime::create(duration_);
}

// --- parts in order ---------------------------------------------------------------------

void PartsInOrder::run(Node* const& target, float t, double now, std::size_t count,
                       const std::function<Part(std::size_t)>& partAt) {
    // `target` refers to the owner's own pointer, so a stop made from inside a part shows up here
    // at once.
    while (target && current < count) {
        const Part part = partAt(current);
        if (!started) {
            // Set before the call, so that a stop() made while the part is starting reaches that
            // part.
            started = true;
            part.action->startWithTarget(target);
        }
        // For parts of 1 s and 2 s at now = 1.5, the first is finished and the second is started
        // and updated with 0.5 / 2 = 0.25. The epsilon lets a part finish when rounding leaves
        // `now` just short of its end.
        const double length = part.action->getDuration();
        // A part without length is done once reached, even when an easing curve takes
        // the time below its start (a back-in ease does at first).
        if (t >= 1.f || length <= 0.0 ||
            now + ActionInterval::kTimeEpsilon >= part.start + length) {
            // Sent even when one long tick skips the whole part, so its end state is still applied
            // before the next part starts.
            part.action->update(1.f);
            // A part may stop the whole (a call-back that stops the target's actions, a
            // removal with cleanup): then nothing more runs.
            if (!target) return;
            part.action->stop();
            ++current;
            started = false;
            continue;
        }
        // Finished parts are not reopened when an easing curve moves time backwards; the current
        // part then gets a negative value, such as (0.9 - 1) / 2 = -0.05.
        part.action->update(float((now - part.start) / length));
        return;
    }
}

void PartsInOrder::stop(const std::function<Part(std::size_t)>& partAt, std::size_t count) {
    // Once all parts have finished, `current` equals `count`, so none is stopped a second time.
    if (started && current < count) partAt(current).action->stop();
    started = false;
}

// --- Sequence ---------------------------------------------------------------------------

bool Sequence::init(const std::vector<FiniteTimeAction*>& parts) {
    parts_.clear();
    starts_.clear();
    double total = 0.0;
    for (FiniteTimeAction* p : parts) {
        if (!p) continue;
        parts_.emplace_back(p);
        // Null parts add to neither list, so the indices match. Lengths 1, 0 and 2 give starts 0,
        // 1 and 1 and a total of 3.
        starts_.push_back(total);
        total += p->getDuration();
    }
    return initWithDuration(float(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part is started yet: each starts when reached, and so reads the target as the parts
    // before it left it.
    run_.restart();
}

void Sequence::update(float t) {
    const double now = t >= 1.f ? double(duration_) : double(t) * duration_;
    run_.run(target_, t, now, parts_.size(), [this](std::size_t i) {
        return PartsInOrder::Part{parts_[i].get(), starts_[i]};
    });
}

void Sequence::stop() {
    run_.stop(
        [this](std::size_t i) {
            return PartsInOrder::Part{parts_[i].get(), starts_[i]};
        },
        parts_.size());
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    return Sequence::create(clones(parts_));
}

// --- Spawn ------------------------------------------------------------------------------

bool Spawn::init(const std::vector<FiniteTimeAction*>& parts) {
    parts_.clear();
    float longest = 0.f;
    for (FiniteTimeAction* p : parts) {
        if (!p) continue;
        parts_.emplace_back(p);
        longest = std::max(longest, p->getDuration());
    }
    finished_.assign(parts_.size(), false);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(parts_.size(), false);
    // Unlike in Sequence, all parts start now and record the same initial state of the target,
    // apart from changes made by the starts themselves.
    for (const auto& p : parts_) p->startWithTarget(target);
}

void Spawn::update(float t) {
    const double now = t >= 1.f ? double(duration_) : double(t) * duration_;
    for (std::size_t i = 0; i < parts_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* part = parts_[i].get();
        const double length = part->getDuration();
        if (t >= 1.f || length <= 0.0 || now + kTimeEpsilon >= length) {
            // Set before the update, so a stop() of the whole made from inside it passes over this
            // part.
            finished_[i] = true;
            part->update(1.f);
            if (!target_) return;
            part->stop();
        } else {
            // Each part runs on its own length: with parts of 1 s and 4 s, t = 0.5 means 2 s, so
            // the first is finished and the second gets 0.5.
            part->update(float(now / length));
        }
    }
}

void Spawn::stop() {
    // Finished parts were already stopped in update; only those cut short are stopped here.
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (!finished_[i]) parts_[i]->stop();
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    return Spawn::create(clones(parts_));
}

// --- Repeat -----------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    inner_ = RefPtr<FiniteTimeAction>(action);
    times_ = times;
    // Zero times gives zero length, and run() then has no part to start.
    return initWithDuration(float(double(action->getDuration()) * times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    run_.restart();
}

void Repeat::update(float t) {
    const double length = inner_->getDuration();
    const double now = t >= 1.f ? double(duration_) : double(t) * duration_;
    run_.run(target_, t, now, times_, [this, length](std::size_t k) {
        // Run k starts at k * length: with 2 s runs, 5 s falls in run 2, which began at 4 s and
        // gets 0.5. The same object serves every run, stopped and started again in between.
        return PartsInOrder::Part{inner_.get(), double(k) * length};
    });
}

void Repeat::stop() {
    // Stopping uses only the part's action, so any start time will do.
    run_.stop([this](std::size_t) { return PartsInOrder::Part{inner_.get(), 0.0}; }, times_);
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    return Repeat::create(inner_->clone(), times_);
}

// --- RepeatForever ----------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) return false;
    inner_ = RefPtr<FiniteTimeAction>(action);
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // The step may have stopped this action through a call-back, hence the check of target_ before
    // restarting.
    while (target_ && inner_->isDone()) {
        double overshoot = 0.0;
        // Read before the restart, while the finished run's elapsed time is still there. An inner
        // action that is not an ActionInterval carries nothing over.
        if (auto* timed = dynamic_cast<ActionInterval*>(inner_.get()))
            overshoot = timed->getElapsed() - timed->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // A zero-length inner action runs once per tick, not endlessly within one.
        if (inner_->getDuration() <= 0.f || overshoot <= ActionInterval::kTimeEpsilon) break;
        // A 1 s action with 1.2 s elapsed passes 0.2 s on to the new run. If that finishes the run
        // too, the loop goes round again.
        inner_->step(float(overshoot));
    }
}

void RepeatForever::stop() {
    // The inner action may already have been stopped and have no target; it is then left alone.
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(inner_->clone());
}

}  // namespace eng
