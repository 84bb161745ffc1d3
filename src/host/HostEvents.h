#pragma once
// The two custom events through which the host answers, and what they carry: the address
// of a 32-bit integer that is valid only while the event is being dispatched.

#include <cstdint>

namespace host {

inline constexpr const char* kAlertViewNotification = "AlertViewNotification";
inline constexpr const char* kRewardNotification = "RewardNotification";

// Alert answer codes.
inline constexpr std::int32_t kAlertPositive = 2;
inline constexpr std::int32_t kAlertNeutral = 4;
inline constexpr std::int32_t kAlertNegative = 8;

// Dispatch "AlertViewNotification" / "RewardNotification" with the value, on the main
// thread (see MainThread.h): at once when called there, else at its next drain.
void deliverAlertAnswer(std::int32_t code);
void deliverReward(std::int32_t amount);

}  // namespace host
