// Modal windows: which component hosts a window and which collector owns it, deletion order,
// closing, and the dimming layer of DimmedWindow. Everything stays off the desktop.
#include "AudioProcessorTestSupport.h"

#include "Windows/DimmedWindow.h"
#include "Windows/ModalHolder.h"
#include "Windows/ModalWindow.h"
#include "Windows/ModalWindowCollector.h"
#include "Windows/TopModalWindowCollector.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orn::Zinc;

// Minimal plugin editor of 400 by 300. The host cases expect a window shown from inside one to be
// hosted by it when no ModalHolder lies nearer, while ownership goes to a collector higher up.
struct Editor : juce::AudioProcessorEditor
{
    explicit Editor(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p) { setSize(400, 300); }
};

// A top-level component that hosts windows when nothing nearer does.
struct TopComponent : juce::Component, TopModalWindowCollector
{
    // The fixed 500 by 400 size gives centring a known area: a 40 by 20 window hosted here lands
    // at (230, 190).
    TopComponent() { setSize(500, 400); }
};

// A collector that is neither a holder nor a top-level collector: it owns but cannot host.
struct PlainCollector : juce::Component, ModalWindowCollector
{
};

// Test window that counts how often it was shown and, when given a log, appends its name on
// destruction, so tests can see whether, and in what order, a collector deleted it.
struct ProbeWindow : juce::Component, ModalWindow
{
    // With the default null log the window records nothing. A log, when given, must outlive the
    // window, which is why tests declare it before any holder.
    ProbeWindow(std::vector<std::string>* logToUse = nullptr, std::string nameToLog = {})
        : log(logToUse), name(std::move(nameToLog))
    {
        // The 40 by 20 size is what the centring expectations are computed from.
        setSize(40, 20);
    }
    ~ProbeWindow() override
    {
        // A null log skips recording, so windows built without one can be deleted freely.
        if (log != nullptr)
            log->push_back(name);
    }
    // Incremented on each Show, including shows that find no host, since the parameterized test
    // expects one count in every case.
    void WindowShown() override { ++shown; }

    // Borrowed, not owned.
    std::vector<std::string>* log;
    std::string name;
    int shown = 0;
};

// One component tree per case; `parent` is where the window is shown from.
struct Tree
{
    // Declared first so it is destroyed last, after every editor that refers to it; DeleteTree
    // also removes the editors before the Tree itself goes.
    Orn::Test::TestProcessor processor;
    // Owns only the top component. Children added through AddChild are raw pointers that juce
    // parents do not delete, so they are tracked in created.
    std::unique_ptr<juce::Component> root;
    std::vector<juce::Component*> created; // below the root, in creation order
    // Where Show is called from; the search for host and owner starts here and climbs upward.
    juce::Component* parent = nullptr;
    // Null means the window must end up without a parent and invisible.
    juce::Component* expectedHost = nullptr;
    // Null means no collector takes the window, so the test keeps ownership and checks that the
    // window survives DeleteTree.
    ModalWindowCollector* expectedOwner = nullptr;
};

struct HostCase
{
    // Also used as the generated test name, so it must be a valid identifier.
    const char* name;
    // Fills the Tree: sets root, adds children and writes both expectations.
    std::function<void(Tree&)> build;
};

// Lets gtest print a failing case by name rather than as raw bytes.
void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << c.name;
}

// Creates a child on the heap, sizes it 300 by 200, adds it visible under parent and records it
// for DeleteTree. It returns the typed pointer so cases can hang further children below it.
template <typename Type, typename... Args>
Type* AddChild(Tree& tree, juce::Component& parent, Args&&... args)
{
    auto* child = new Type(std::forward<Args>(args)...);
    child->setSize(300, 200);
    parent.addAndMakeVisible(child);
    // Recorded so DeleteTree can free it, since being a child does not transfer ownership.
    tree.created.push_back(child);
    return child;
}

// Deletes what the case built, newest first, then the root; windows are left to their owners.
void DeleteTree(Tree& tree)
{
    // Reverse creation order deletes every child before its parent. Deleting a collector here also
    // deletes the windows it owns, which the test then detects through its SafePointer.
    for (auto it = tree.created.rbegin(); it != tree.created.rend(); ++it)
        delete *it;
    // Cleared so a second call does not delete the same pointers again.
    tree.created.clear();
    // The root goes last, after everything below it is gone.
    tree.root.reset();
}

// Eight layouts. Each pairs the component a window is shown from with the component expected to
// display it and the collector expected to own and later delete it.
std::vector<HostCase> HostCases()
{
    return {
        {"HolderAsParentUnderAnEditor",
         [](Tree& t) {
             auto* top = new TopComponent();
             t.root.reset(top);
             auto* editor = AddChild<Editor>(t, *top, t.processor);
             auto* holder = AddChild<ModalHolder>(t, *editor);
             t.parent = holder;
             // A holder both displays and owns its windows.
             t.expectedHost = holder;
             t.expectedOwner = holder;
         }},
        {"HolderAboveTheParent",
         [](Tree& t) {
             auto* top = new TopComponent();
             t.root.reset(top);
             auto* editor = AddChild<Editor>(t, *top, t.processor);
             auto* holder = AddChild<ModalHolder>(t, *editor);
             // Two plain levels between holder and parent show that the search climbs past
             // ordinary components.
             auto* panel = AddChild<juce::Component>(t, *holder);
             t.parent = AddChild<juce::Component>(t, *panel);
             t.expectedHost = holder;
             t.expectedOwner = holder;
         }},
        {"NoHolderTheEnclosingEditor",
         [](Tree& t) {
             auto* top = new TopComponent();
             t.root.reset(top);
             auto* editor = AddChild<Editor>(t, *top, t.processor);
             t.parent = AddChild<juce::Component>(t, *editor);
             // Host and owner differ: the editor displays the window while the top collector above
             // it owns it.
             t.expectedHost = editor;
             t.expectedOwner = top;
         }},
        {"EditorAsParent",
         [](Tree& t) {
             auto* top = new TopComponent();
             t.root.reset(top);
             auto* editor = AddChild<Editor>(t, *top, t.processor);
             t.parent = editor;
             t.expectedHost = editor;
             t.expectedOwner = top;
         }},
        {"NeitherTheTopCollector",
         [](Tree& t) {
             auto* top = new TopComponent();
             t.root.reset(top);
             auto* panel = AddChild<juce::Component>(t, *top);
             t.parent = AddChild<juce::Component>(t, *panel);
             // With no holder or editor in between, the top collector both hosts and owns.
             t.expectedHost = top;
             t.expectedOwner = top;
         }},
        {"TopCollectorAsParent",
         [](Tree& t) {
             auto* top = new TopComponent();
             t.root.reset(top);
             t.parent = top;
             t.expectedHost = top;
             t.expectedOwner = top;
         }},
        {"CollectorWithoutHostOwnsButDoesNotShow",
         [](Tree& t) {
             // A collector that is neither holder nor top collector: the window is owned but left
             // without a parent.
             auto* collector = new PlainCollector();
             t.root.reset(collector);
             t.parent = AddChild<juce::Component>(t, *collector);
             t.expectedHost = nullptr;
             t.expectedOwner = collector;
         }},
        {"NoCollectorNeitherShownNorOwned",
         [](Tree& t) {
             // A plain root with no collector anywhere, so the window is neither shown in the tree
             // nor owned.
             t.root = std::make_unique<juce::Component>();
             auto* editor = AddChild<Editor>(t, *t.root, t.processor);
             t.parent = AddChild<juce::Component>(t, *editor);
             t.expectedHost = nullptr;
             t.expectedOwner = nullptr;
         }},
    };
}

// Empty fixture; each instance receives one HostCase through GetParam.
class ModalWindowHost : public ::testing::TestWithParam<HostCase>
{
};

TEST_P(ModalWindowHost, ShowsInTheExpectedHostAndCollector)
{
    Tree tree;
    GetParam().build(tree);

    // Held by unique_ptr until ownership is confirmed, so the no-owner case still frees it.
    auto window = std::make_unique<ProbeWindow>();
    // Becomes null when the window is deleted, which is how the test sees an owner's deletion.
    juce::Component::SafePointer<juce::Component> alive(window.get());
    // true centres the window in its host; UncentredWindowKeepsItsPosition covers false.
    window->Show(tree.parent, true);

    EXPECT_EQ(window->shown, 1);
    EXPECT_EQ(window->getParentComponent(), tree.expectedHost);
    if (tree.expectedHost != nullptr)
    {
        EXPECT_TRUE(window->isVisible());
        // The last child is the topmost, so the window is drawn above everything else in the host.
        EXPECT_EQ(tree.expectedHost->getChildComponent(tree.expectedHost->getNumChildComponents() - 1), window.get());
        // Example: in the holder of 300 by 200, the 40 by 20 window sits at (130, 90).
        EXPECT_EQ(window->getBounds(), tree.expectedHost->getLocalBounds().withSizeKeepingCentre(40, 20));
    }
    else
    {
        EXPECT_FALSE(window->isVisible());
    }

    if (tree.expectedOwner != nullptr)
    {
        EXPECT_TRUE(tree.expectedOwner->Holds(window.get()));
        // Released so that unique_ptr and the collector do not both delete it.
        window.release(); // the collector owns it now
        DeleteTree(tree);
        // Deleting the tree deleted the owner, and the window with it.
        EXPECT_EQ(alive.getComponent(), nullptr);
    }
    else
    {
        DeleteTree(tree);
        // Still held by unique_ptr, which frees it at the end of the test.
        EXPECT_NE(alive.getComponent(), nullptr); // nobody deleted it
    }
}

// Suffixes each instantiated test with its case's name.
INSTANTIATE_TEST_SUITE_P(Cases, ModalWindowHost, ::testing::ValuesIn(HostCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModalWindow, UncentredWindowKeepsItsPosition)
{
    ModalHolder holder;
    holder.setSize(300, 200);
    // The holder owns the window after Show and deletes it when it goes out of scope.
    auto* window = new ProbeWindow();
    window->setTopLeftPosition(7, 9);
    // false skips centring, so the earlier position (7, 9) stands.
    window->Show(&holder, false);
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(7, 9, 40, 20));
    EXPECT_TRUE(window->isVisible());
}

TEST(ModalHolder, DeletesItsWindowsLastShownFirst)
{
    std::vector<std::string> log;
    {
        // Scoped so the holder, and its windows with it, is destroyed before the log is checked.
        ModalHolder holder;
        holder.setSize(300, 200);
        for (const char* name : {"first", "second", "third"})
            (new ProbeWindow(&log, name))->Show(&holder, true);
        // Three windows give three children: showing adds no other components.
        EXPECT_EQ(holder.GetNumWindows(), 3);
        EXPECT_EQ(holder.getNumChildComponents(), 3);
    }
    // Reverse of showing order: the newest window is deleted first.
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second", "first"}));
}

TEST(ModalWindow, CloseDeletesTheWindowThroughItsCollector)
{
    std::vector<std::string> log;
    ModalHolder holder;
    holder.setSize(300, 200);
    auto* first = new ProbeWindow(&log, "first");
    auto* second = new ProbeWindow(&log, "second");
    first->Show(&holder, true);
    second->Show(&holder, true);

    // Closing from the window passes the window itself; the collector above finds and deletes only
    // that window.
    first->Close(first); // as from the window's own close button
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_EQ(holder.GetNumWindows(), 1);
    EXPECT_TRUE(holder.Holds(second));
    // The closed window also left the holder's children.
    EXPECT_EQ(holder.getNumChildComponents(), 1);
}

TEST(ModalWindow, ClosingAForeignWindowDoesNothing)
{
    // Declared first so it outlives every window below that writes to it on destruction, including
    // the stack-allocated ones.
    std::vector<std::string> log;
    ModalHolder holder;
    holder.setSize(300, 200);
    auto* held = new ProbeWindow(&log, "held");
    held->Show(&holder, true);

    // A child of the holder that was never shown through it.
    ProbeWindow foreign(&log, "foreign");
    // A child of the holder that was never registered through Show, so the holder does not own it.
    holder.addAndMakeVisible(foreign);
    // None of these three calls deletes anything: the window is not held, and a null window is
    // ignored.
    foreign.Close(&foreign);
    holder.Close(&foreign);
    holder.Close(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(holder.GetNumWindows(), 1);

    // A window held by another collector.
    ModalHolder other;
    other.setSize(300, 200);
    auto* elsewhere = new ProbeWindow(&log, "elsewhere");
    elsewhere->Show(&other, false);
    // Asking one holder to close a window held by another leaves it with its owner.
    holder.Close(elsewhere);
    EXPECT_TRUE(log.empty());
    // other deletes it when it goes out of scope, which logs only after these checks.
    EXPECT_TRUE(other.Holds(elsewhere));

    // A window with no collector above it at all.
    ProbeWindow orphan(&log, "orphan");
    // With no collector above, Close has nothing to delete through.
    orphan.Close(&orphan);
    EXPECT_TRUE(log.empty());
    // Takes the stack-allocated window back out of the holder, which never owned it.
    holder.removeChildComponent(&foreign);
}

TEST(ModalWindow, ShowingTheSameWindowTwiceOwnsItOnce)
{
    std::vector<std::string> log;
    {
        ModalHolder holder;
        holder.setSize(300, 200);
        auto* window = new ProbeWindow(&log, "once");
        // Shown twice from the same holder, it is counted twice but registered once, so it is
        // deleted exactly once, as the single log entry shows.
        window->Show(&holder, true);
        window->Show(&holder, true);
        EXPECT_EQ(window->shown, 2);
        EXPECT_EQ(holder.GetNumWindows(), 1);
    }
    EXPECT_EQ(log, std::vector<std::string>{"once"});
}

// ---------------------------------------------------------------------------------------------
// DimmedWindow

std::unique_ptr<DimmedWindow> MakeDimmedWindow(juce::Component* host)
{
    // The host argument picks the component to dim. A null host leaves it to be found among the
    // window's parents when shown, as the later tests expect.
    auto window = std::make_unique<DimmedWindow>("dimmed", juce::Colours::grey, 0, false, host);
    window->setSize(60, 30);
    return window;
}

TEST(DimmedWindow, LayerCoversExactlyTheHolderWhileShown)
{
    ModalHolder holder;
    holder.setSize(320, 240);
    juce::Component sibling;
    // A sibling added first, so the layer must be placed above an existing child.
    holder.addAndMakeVisible(sibling);

    auto owned = MakeDimmedWindow(nullptr);
    // Released because the holder takes ownership when the window is shown through it.
    auto* window = owned.release();
    juce::Component::SafePointer<juce::Component> alive(window);
    // Shown through the collector's own Show, with the holder as both parent and collector.
    ModalWindowCollector& collector = holder;
    collector.Show(window, &holder, true);

    const auto& layer = window->GetDimmingLayer();
    EXPECT_EQ(layer.getParentComponent(), &holder);
    EXPECT_EQ(layer.getBounds(), holder.getLocalBounds());
    EXPECT_TRUE(layer.isVisible());
    // The window lies above the layer, the layer above everything else.
    EXPECT_EQ(holder.getIndexOfChildComponent(window), holder.getNumChildComponents() - 1);
    EXPECT_EQ(holder.getIndexOfChildComponent(&layer), holder.getNumChildComponents() - 2);

    // Half-transparent black over the holder's whole area.
    juce::Image image(juce::Image::ARGB, 320, 240, true, juce::SoftwareImageType());
    {
        // The image starts cleared to transparent, so each pixel afterwards is the layer's paint
        // alone.
        juce::Graphics g(image);
        // GetDimmingLayer returns a const reference, while painting needs a non-const component.
        const_cast<juce::Component&>(layer).paintEntireComponent(g, false);
    }
    // Two opposite corners and the centre check that the whole area is covered.
    for (const auto p : {juce::Point<int>(0, 0), juce::Point<int>(319, 239), juce::Point<int>(160, 120)})
    {
        const auto pixel = image.getPixelAt(p.x, p.y);
        // Alpha near 128 of 255 is about half; the tolerance of 1 absorbs rounding. Red 0 shows
        // the colour is black, not the window's grey.
        EXPECT_NEAR(pixel.getAlpha(), 128, 1);
        EXPECT_EQ(pixel.getRed(), 0);
    }

    // Set when shown only: a later resize of the holder is not followed.
    holder.setSize(400, 300);
    // Still 320 by 240: the bounds were taken once, when the window was shown.
    EXPECT_EQ(layer.getBounds(), juce::Rectangle<int>(0, 0, 320, 240));

    // Hiding the window removes the layer from the holder.
    window->setVisible(false);
    EXPECT_EQ(layer.getParentComponent(), nullptr);
    EXPECT_EQ(holder.getIndexOfChildComponent(&layer), -1);

    window->setVisible(true);
    // Showing again reads the holder's current size, now 400 by 300.
    EXPECT_EQ(layer.getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    EXPECT_EQ(layer.getParentComponent(), &holder);
}

TEST(DimmedWindow, GivenHostIsDimmedEvenOutsideItsTree)
{
    // The host is never the window's parent here, so only the explicit argument connects them.
    juce::Component host;
    host.setSize(200, 100);
    auto window = MakeDimmedWindow(&host);
    window->setVisible(true);
    EXPECT_EQ(window->GetDimmingLayer().getParentComponent(), &host);
    EXPECT_EQ(window->GetDimmingLayer().getBounds(), host.getLocalBounds());

    window.reset(); // destroying the visible window takes the layer out of the host
    EXPECT_EQ(host.getNumChildComponents(), 0);
}

TEST(DimmedWindow, EditorAboveIsTheHostWhenNoHolderIs)
{
    Orn::Test::TestProcessor processor;
    Editor editor(processor);
    auto window = MakeDimmedWindow(nullptr);
    // Added hidden and then made visible, so the layer is placed when the window becomes visible
    // inside the editor.
    editor.addChildComponent(*window);
    window->setVisible(true);
    EXPECT_EQ(window->GetDimmingLayer().getParentComponent(), &editor);
    EXPECT_EQ(window->GetDimmingLayer().getBounds(), editor.getLocalBounds());
    window->setVisible(false);
    // Detached before the window is destroyed.
    editor.removeChildComponent(window.get());
}

TEST(DimmedWindow, NoHostNoDimming)
{
    juce::Component plainParent;
    plainParent.setSize(100, 100);
    auto window = MakeDimmedWindow(nullptr);
    // A plain component is no host, so showing still works but adds no layer.
    plainParent.addChildComponent(*window);
    window->setVisible(true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->GetDimmingLayer().getParentComponent(), nullptr);
    // The only child is the window itself.
    EXPECT_EQ(plainParent.getNumChildComponents(), 1);
    plainParent.removeChildComponent(window.get());
}

TEST(DimmedWindow, HostDestroyedFirstIsSafe)
{
    {
        // Before showing: the host counts as none.
        auto host = std::make_unique<juce::Component>();
        host->setSize(100, 100);
        auto window = MakeDimmedWindow(host.get());
        // Destroyed before the window is shown, so the window must not use it.
        host.reset();
        window->setVisible(true);
        EXPECT_EQ(window->GetDimmingLayer().getParentComponent(), nullptr);
        window->setVisible(false);
    }
    {
        // While shown: the host takes the layer off as it goes.
        auto host = std::make_unique<juce::Component>();
        host->setSize(100, 100);
        auto window = MakeDimmedWindow(host.get());
        window->setVisible(true);
        EXPECT_EQ(window->GetDimmingLayer().getParentComponent(), host.get());
        // Destroying the host while the layer is its child leaves the layer with no parent.
        host.reset();
        EXPECT_EQ(window->GetDimmingLayer().getParentComponent(), nullptr);
        window->setVisible(false);
        // Showing again after the host's destruction still finds no host.
        window->setVisible(true);
        EXPECT_EQ(window->GetDimmingLayer().getParentComponent(), nullptr);
    }
}

// The alert windows of the programs derive from both.
struct DimmedModal : DimmedWindow, ModalWindow
{
    // Null host, so the component to dim is looked up from the parent chain, here the holder.
    DimmedModal() : DimmedWindow("alert", juce::Colours::grey, 0, false, nullptr) { setSize(80, 40); }
};

TEST(DimmedWindow, ShownAsAModalWindowDimsTheHolderAndCloses)
{
    ModalHolder holder;
    holder.setSize(300, 200);
    auto* alert = new DimmedModal();
    juce::Component::SafePointer<juce::Component> alive(alert);
    alert->Show(&holder, true);
    EXPECT_EQ(alert->getParentComponent(), &holder);
    EXPECT_EQ(alert->GetDimmingLayer().getParentComponent(), &holder);
    // Centred in 300 by 200: (300 − 80) / 2 = 110 and (200 − 40) / 2 = 80.
    EXPECT_EQ(alert->getBounds(), juce::Rectangle<int>(110, 80, 80, 40));

    // Close deletes the alert through the holder, and the SafePointer then reads null.
    alert->Close(alert);
    EXPECT_EQ(alive.getComponent(), nullptr);
    EXPECT_EQ(holder.getNumChildComponents(), 0); // the layer went with it
}
} // namespace
