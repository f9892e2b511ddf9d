#pragma once

#include <functional>

// Pumps the message loop until the condition holds. The bound is reached only
// when a test fails, so it is generous: a loaded machine under the sanitizers
// is slow.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 30000);

// Runs everything already waiting in the message queue: the queue is handled
// in order, so once a marker posted now has run, so has all that came before.
bool deliverPendingMessages (int timeoutMs = 30000);
