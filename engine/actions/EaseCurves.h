// Easing curves: maps of progress t in 0..1 to eased progress, 0 at 0 and 1 at 1.
#pragma once

namespace kite::ease {

// t^rate; rate > 1 starts slowly.
float powerIn(float t, float rate);
// t^(1/rate); rate > 1 starts fast and slows down, rate < 1 does the opposite.
float powerOut(float t, float rate);
// t^rate over the first half and its mirror image over the second.
float powerInOut(float t, float rate);

float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

// Backs off a little before moving (goes below 0), overshoots a little at the end (above 1).
float backIn(float t);
float backOut(float t);
float backInOut(float t);

// Springs around the ends; `period` is the spring's period in units of t (0.3 is a lively default).
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);

float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

}  // namespace kite::ease
