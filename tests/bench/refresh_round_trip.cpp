/*
 * Clicks REFRESH for about one second, pausing 20 ms after each timed click.
 */
#include "refresh_round_trip.h"

std::vector<double> RefreshRoundTrips(const Run& run) {
    std::vector<double> roundTrips;
    for (double start = NowMs(); NowMs() - start < 1000; ::Sleep(20)) {
        roundTrips.push_back(run.TimedClick(run.Of().refresh));
    }
    return roundTrips;
}
