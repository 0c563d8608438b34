// A long session on the real window against the built-in emulator: knob drags on every page and
// edit layer, performance switches through the bank list, user-bank receives. Resident memory is
// sampled throughout; after a warm-up that goes through every phase once, it must stay within a
// tolerance. Run it under LeakSanitizer to see that nothing leaks (scripts/soak.sh).
//
//   sonvirelle_soak [--knob-changes N] [--switches N] [--receives N] [--tolerance-mb N]

#include "BenchWindow.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace sonvirelle;
using namespace sonvirelle::bench;

// ReadPlan registers these defaults as the fallbacks of the command-line options, so an option
// left out keeps the value given here.
struct SoakPlan {
    int KnobChanges = 100000;
    int Switches = 1000;
    int Receives = 20;
    // Held in kilobytes to compare directly with the resident-memory samples; the option takes
    // megabytes and ReadPlan converts in both directions.
    long ToleranceKilobytes = 16 * 1024;
};

// At KnobChangesPerPage changes per page, 2000 knob changes visit the first two entries of
// KnobPages. PageTurn is not reset afterwards, so the measured phase carries on from the third.
struct WarmUp {
    static constexpr int KnobChanges = 2000;
    static constexpr int Switches = 20;
    static constexpr int Receives = 1;
};

constexpr int KnobChangesPerPage = 1000;
constexpr int ReceiveTimeoutMs = 120000;

// The pages knob changes go round: the performance page with each edit layer, then the
// preferences panel.
struct KnobPage {
    const char* Opener;
    const char* Panel; // nullptr: the window's own page
    const char* Closer;
};
constexpr KnobPage KnobPages[] = {
    {"BtnLayer1Edit", nullptr, nullptr},
    {"BtnLayer2Edit", nullptr, nullptr},
    {"BtnLayer3Edit", nullptr, nullptr},
    {"BtnLayer4Edit", nullptr, nullptr},
    {"BtnGlobalPrefs", "PanelPrefs", "BtnPrefsDone"},
};

class Soak {
public:
    // The members, the window among them, are constructed before this body runs, so the "start"
    // sample already includes the window.
    explicit Soak(SoakPlan plan) : Plan(plan) {
        Clock.start();
        Sample("start", 0);
    }

    void RunWarmUp() {
        TurnKnobs("warm-up knobs", WarmUp::KnobChanges, WarmUp::KnobChanges);
        SwitchPerformances("warm-up switches", WarmUp::Switches, WarmUp::Switches);
        ReceiveBanks("warm-up receive", WarmUp::Receives);
        // The last warm-up sample becomes the baseline, so RunWarmUp must come before RunPhases.
        // Once it is set, Sample tracks the peak and fills the "vs warm-up" column.
        WarmKilobytes = LastKilobytes;
    }

    void RunPhases() {
        TurnKnobs("knob changes", Plan.KnobChanges, 10000);
        SwitchPerformances("perf switches", Plan.Switches, 100);
        ReceiveBanks("bank receives", Plan.Receives);
    }

    // 0 when memory stayed within the tolerance and no message box came up.
    int Verdict() const {
        // The verdict rests on the last sample, not on the peak: memory that rose and was given
        // back before the end shows in the printout but does not fail the run.
        const long growth = LastKilobytes - WarmKilobytes;
        const long peakGrowth = PeakKilobytes - WarmKilobytes;
        // The totals include the warm-up: a full default run reports 102000 knob changes, 1020
        // switches and 21 receives. Missed drags are printed for information and leave the exit
        // code alone.
        std::printf(
            "\nafter warm-up: %.1f MB; end: %.1f MB (%+.1f MB); peak after warm-up "
            "%+.1f MB; tolerance %.1f MB; %d knob changes, %d switches, %d receives "
            "(%.2f s each on average); drags that missed their value: %d; messages shown: %d\n",
            Megabytes(WarmKilobytes), Megabytes(LastKilobytes), Megabytes(growth),
            Megabytes(peakGrowth), Megabytes(Plan.ToleranceKilobytes), KnobChangesDone,
            SwitchesDone, ReceivesDone, ReceivesDone > 0 ? ReceiveSeconds / ReceivesDone : 0.0,
            MissedDrags, Window.Prompts.Shown);
        // Growth equal to the tolerance still passes, and so does a process that shrank.
        const bool flat = growth <= Plan.ToleranceKilobytes;
        if (!flat) {
            std::printf("FAILED: resident memory grew beyond the tolerance after warm-up\n");
        }
        if (Window.Prompts.Shown > 0) {
            std::printf("FAILED: the window showed messages\n");
        }
        return flat && Window.Prompts.Shown == 0 ? 0 : 1;
    }

private:
    static double Megabytes(long kilobytes) { return static_cast<double>(kilobytes) / 1024.0; }

    void Sample(const char* phase, int step) {
        LastKilobytes = ResidentKilobytes();
        // A negative start value marks the first call, which sets the reference for "vs start" and
        // prints the table's header once.
        if (StartKilobytes < 0) {
            StartKilobytes = LastKilobytes;
            std::printf("%-18s %8s %9s %9s %11s %13s\n", "phase", "step", "seconds", "RSS MB",
                        "vs start", "vs warm-up");
        }
        if (WarmKilobytes >= 0) {
            PeakKilobytes = std::max(PeakKilobytes, LastKilobytes);
        }
        std::printf("%-18s %8d %9.1f %9.1f %+11.1f", phase, step, Milliseconds(Clock) / 1000,
                    Megabytes(LastKilobytes), Megabytes(LastKilobytes - StartKilobytes));
        if (WarmKilobytes >= 0) {
            std::printf(" %+13.1f", Megabytes(LastKilobytes - WarmKilobytes));
        }
        std::printf("\n");
        // Flushed line by line so that progress shows during a long run even when the output goes
        // to a pipe or a file.
        std::fflush(stdout);
    }

    // Each change a real drag on a knob of the page in turn, to a value other than its own.
    void TurnKnobs(const char* phase, int count, int sampleEvery) {
        Window.Click("BtnPagePerf");
        for (int done = 0; done < count;) {
            // PageTurn lives in the object, so a later call goes on with the next page instead of
            // starting over. The default 100000 changes make 100 page visits, 20 for each entry.
            const KnobPage& page = KnobPages[PageTurn++ % std::size(KnobPages)];
            Window.Click(page.Opener);
            // Collected after the click, because the opener decides which knobs are visible. The
            // page must show at least one, as the list's size is a divisor below.
            const std::vector<TVurxPoti*> knobs = Window.VisibleKnobs(page.Panel);
            for (int onPage = 0; onPage < KnobChangesPerPage && done < count; ++onPage) {
                TVurxPoti& knob = *knobs[static_cast<std::size_t>(done) % knobs.size()];
                const int range = knob.Maximum() - knob.Minimum() + 1;
                // The offset lies between 1 and range - 1, so adding it modulo range cannot lead
                // back to the current position. For a knob from 0 to 127 at 100 with done = 1:
                // 7919 % 127 = 45, offset 46, target 146 % 128 = 18. The knob needs at least two
                // values, since range - 1 is the divisor; the unsigned factor makes large counts
                // wrap instead of overflowing.
                const int offset = 1 + static_cast<int>((done * 7919u) % (range - 1));
                const int target =
                    knob.Minimum() + (knob.Position() - knob.Minimum() + offset) % range;
                BenchWindow::TurnKnob(knob, target);
                // Read back before events are processed, so the count reflects what the drag
                // itself left on the knob.
                MissedDrags += knob.Position() != target ? 1 : 0;
                QApplication::processEvents();
                ++done;
                ++KnobChangesDone;
                if (done % sampleEvery == 0) {
                    Sample(phase, done);
                }
            }
            // A panel is closed again before the next page's opener is clicked.
            if (page.Closer != nullptr) {
                Window.Click(page.Closer);
            }
        }
        EndOfPhase(phase, count, sampleEvery);
    }

    // Adds the closing sample when the count is no multiple of the interval: 25000 changes sampled
    // every 10000 give samples at 10000, 20000 and 25000. Without it LastKilobytes would miss the
    // end of the phase.
    void EndOfPhase(const char* phase, int count, int sampleEvery) {
        if (count % sampleEvery != 0) {
            Sample(phase, count);
        }
    }

    // Each switch a click on a row of bank A's list and on "edit", then the performance page.
    void SwitchPerformances(const char* phase, int count, int sampleEvery) {
        constexpr int Slots = 128;
        for (int done = 1; done <= count; ++done) {
            Window.Click("BtnPageBank");
            // The step is 1 to 37 slots, less than the 128 of the bank, so each pick differs from
            // the active performance. From slot 120 with done = 10 it goes to 131 % 128 = 3.
            Window.PickPerformance((Window->State().ActPerf + 1 + done % 37) % Slots);
            Window.Click("BtnPagePerf");
            QApplication::processEvents();
            ++SwitchesDone;
            if (done % sampleEvery == 0) {
                Sample(phase, done);
            }
        }
        EndOfPhase(phase, count, sampleEvery);
    }

    void ReceiveBanks(const char* phase, int count) {
        Window.Click("BtnPageBank");
        for (int done = 1; done <= count; ++done) {
            QElapsedTimer receive;
            receive.start();
            if (!Window.ReceiveUserBank(ReceiveTimeoutMs)) {
                std::printf("receive %d did not end within %d s\n", done, ReceiveTimeoutMs / 1000);
                // A timeout is counted as a shown message, which is how it reaches Verdict and
                // fails the run. The remaining receives of this phase are dropped.
                Window.Prompts.Shown++;
                return;
            }
            // Only completed receives add to the time and the count, so a timeout does not distort
            // the average.
            ReceiveSeconds += Milliseconds(receive) / 1000;
            ++ReceivesDone;
            Sample(phase, done);
        }
        Window.Click("BtnPagePerf");
    }

    SoakPlan Plan;
    BenchWindow Window;
    QElapsedTimer Clock;
    std::size_t PageTurn = 0;
    long StartKilobytes = -1;
    // Stays -1 until the warm-up has ended; Sample uses the sign to tell the two stages apart.
    long WarmKilobytes = -1;
    long LastKilobytes = -1;
    long PeakKilobytes = -1;
    int KnobChangesDone = 0;
    int MissedDrags = 0;
    int SwitchesDone = 0;
    int ReceivesDone = 0;
    double ReceiveSeconds = 0;
};

SoakPlan ReadPlan(const QApplication& application) {
    QCommandLineParser parser;
    SoakPlan plan;
    const auto option = [&](const char* name, int fallback) {
        parser.addOption(
            {QString::fromLatin1(name), QString(), QStringLiteral("N"), QString::number(fallback)});
    };
    option("knob-changes", plan.KnobChanges);
    option("switches", plan.Switches);
    option("receives", plan.Receives);
    option("tolerance-mb", static_cast<int>(plan.ToleranceKilobytes / 1024));
    // Must run after the options are registered and before value() reads them. Qt ends the program
    // here on an unknown option.
    parser.process(application);
    const auto value = [&](const char* name) {
        // toInt() gives 0 for text that is no number, so such a count skips its phase.
        return parser.value(QString::fromLatin1(name)).toInt();
    };
    plan.KnobChanges = value("knob-changes");
    plan.Switches = value("switches");
    plan.Receives = value("receives");
    plan.ToleranceKilobytes = 1024L * value("tolerance-mb");
    return plan;
}

} // namespace

int main(int argc, char** argv) {
    ScratchEnvironment scratch;
    QApplication application(argc, argv);
    const SoakPlan plan = ReadPlan(application);
    // The device is chosen before Soak constructs its window.
    ScratchEnvironment::UseDevice(BuiltInEmulatorName);
    int verdict = 1;
    {
        // The block destroys the window while the application still exists; only the verdict
        // outlives it.
        Soak soak(plan);
        soak.RunWarmUp();
        soak.RunPhases();
        verdict = soak.Verdict();
    }
    return verdict;
}
