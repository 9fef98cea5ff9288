// The COM stand-in: per-thread initialisation, the apartment rule, creation
// of the two shortcut classes and their interfaces.
#include "Com.h"
#include "ShellLink.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Runs body on a fresh thread, so each test starts uninitialised.
template <class Body>
void OnNewThread(Body body) {
    // The join keeps the body from outliving this call, so a test's checks are done before the
    // test returns. Apartment state belongs to the thread and ends with it, so nothing a body
    // leaves open reaches the next test.
    std::thread worker(body);
    worker.join();
}

// Probes the calling thread's state by creating a link and giving it up at once. True needs both
// S_OK and a non-null pointer, so a call that reports success but hands out nothing counts as a
// failure. The object is released here, so a probe leaves no reference behind.
bool CanCreateShellLink() {
    IShellLinkW* link = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link));
    if (link != nullptr) link->Release();
    return hr == S_OK && link != nullptr;
}

TEST(ComTest, InitialiseCountsPerThread) {
    OnNewThread([] {
        EXPECT_FALSE(CanCreateShellLink());
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        // S_FALSE is still a success: it means the thread was already initialised, and it adds one
        // to the count that CoUninitialize takes down.
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        // CoInitialize asks for the apartment-threaded model too, so this is a third matching call
        // and not a change of model.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
        OnNewThread([] {
            EXPECT_EQ(CoInitialize(nullptr), S_OK) << "another thread starts afresh";
            CoUninitialize();
        });
        // Three calls have succeeded on this thread, so these two leave 3 - 2 = 1 open. The inner
        // thread's pair does not enter into this count.
        CoUninitialize();
        CoUninitialize();
        EXPECT_TRUE(CanCreateShellLink()) << "one initialisation is still open";
        CoUninitialize();
        EXPECT_FALSE(CanCreateShellLink());
        // S_OK and not S_FALSE shows that the count went back to zero and the thread can start
        // again.
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    });
}

TEST(ComTest, OtherApartmentModelIsRefusedAndKept) {
    OnNewThread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        // A refused call is not counted and needs no CoUninitialize. The two below pair with the
        // S_OK before this line and the S_FALSE after it; a third would be one too many.
        EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
        EXPECT_TRUE(CanCreateShellLink()) << "objects come from the thread's own apartment";
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "the refusal changed nothing";
        CoUninitialize();
        CoUninitialize();
        EXPECT_FALSE(CanCreateShellLink());
    });
}

TEST(ComTest, CreationFailures) {
    OnNewThread([] {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        constexpr CLSID unknownClass = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
        struct Case {
            const char* what;
            const CLSID* clsid;
            bool outer;
            DWORD context;
            HRESULT expected;
        } cases[] = {
            {"unknown class", &unknownClass, false, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
            {"local server only", &CLSID_ShellLink, false, 0x4, REGDB_E_CLASSNOTREG},
            {"aggregation", &CLSID_ShellLink, true, CLSCTX_INPROC_SERVER, CLASS_E_NOAGGREGATION},
            {"interface it lacks", &CLSID_ShellLink, false, CLSCTX_INPROC_SERVER, E_NOINTERFACE},
        };
        // The aggregation case needs a real object as its outer, so that the refusal comes from
        // the non-null argument and not from a bad pointer.
        IUnknown* outer = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_InternetShortcut, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   reinterpret_cast<void**>(&outer)),
                  S_OK);
        for (const Case& c : cases) {
            // The pointer starts as a non-null marker. The null check below then proves that the
            // failing call cleared it, which a pointer starting at null could not show.
            void* object = reinterpret_cast<void*>(1);
            // Only the E_NOINTERFACE case asks for something the link class lacks. The others ask
            // for IShellLinkW, so the interface cannot be the cause of their failure.
            const IID& asked = c.expected == E_NOINTERFACE ? IID_IUniformResourceLocatorW : IID_IShellLinkW;
            EXPECT_EQ(CoCreateInstance(*c.clsid, c.outer ? outer : nullptr, c.context, asked, &object), c.expected)
                << c.what;
            EXPECT_EQ(object, nullptr) << c.what;
        }
        // The outer object goes before CoUninitialize, because an object must not be used once its
        // thread's apartment is closed.
        outer->Release();
        CoUninitialize();
    });
}

TEST(ComTest, EachClassAnswersItsInterfaces) {
    OnNewThread([] {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        struct Case {
            const char* what;
            const CLSID* clsid;
            const IID* iid;
            bool answered;
        } cases[] = {
            {"link: IUnknown", &CLSID_ShellLink, &IID_IUnknown, true},
            {"link: IShellLinkW", &CLSID_ShellLink, &IID_IShellLinkW, true},
            {"link: IPersistFile", &CLSID_ShellLink, &IID_IPersistFile, true},
            {"link: IUniformResourceLocatorW", &CLSID_ShellLink, &IID_IUniformResourceLocatorW, false},
            {"url: IUnknown", &CLSID_InternetShortcut, &IID_IUnknown, true},
            {"url: IShellLinkW", &CLSID_InternetShortcut, &IID_IShellLinkW, true},
            {"url: IPersistFile", &CLSID_InternetShortcut, &IID_IPersistFile, true},
            {"url: IUniformResourceLocatorW", &CLSID_InternetShortcut, &IID_IUniformResourceLocatorW, true},
        };
        // Each row creates its object through IUnknown, which both classes answer, so a failure
        // further down can only come from the query under test.
        for (const Case& c : cases) {
            IUnknown* object = nullptr;
            ASSERT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                       reinterpret_cast<void**>(&object)),
                      S_OK);
            IUnknown* asked = nullptr;
            HRESULT hr = object->QueryInterface(*c.iid, reinterpret_cast<void**>(&asked));
            EXPECT_EQ(hr, c.answered ? S_OK : E_NOINTERFACE) << c.what;
            EXPECT_EQ(asked != nullptr, c.answered) << c.what;
            // A successful query raises the count from 1 to 2, so this release returns 1. A
            // refused one must take no reference, and then the release of the object below returns
            // 0 either way.
            if (asked != nullptr) {
                EXPECT_EQ(asked->Release(), 1u) << c.what << ": the query took one reference";
            }
            EXPECT_EQ(object->Release(), 0u) << c.what;
        }
        CoUninitialize();
    });
}

TEST(ComTest, ReferencesAreCountedAcrossInterfaces) {
    OnNewThread([] {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        IShellLinkW* link = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)),
                  S_OK);
        IPersistFile* file = nullptr;
        ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
        // One reference from creation, one from the query and one from here make 3. Releasing
        // through the other interface brings the same count to 2, so both pointers share one
        // counter and the object lives until the last of them is released.
        EXPECT_EQ(link->AddRef(), 3u);
        EXPECT_EQ(file->Release(), 2u);
        EXPECT_EQ(link->Release(), 1u);
        EXPECT_EQ(link->Release(), 0u);
        CoUninitialize();
    });
}

TEST(ComTest, GuidsCompareByEveryField) {
    GUID a = IID_IShellLinkW;
    EXPECT_TRUE(IsEqualGUID(a, IID_IShellLinkW));
    // One flipped bit in the last byte is the smallest change at the far end of the structure, so
    // a comparison that stops early would miss it.
    a.Data4[7] ^= 1;
    EXPECT_FALSE(IsEqualGUID(a, IID_IShellLinkW));
    EXPECT_FALSE(IsEqualGUID(CLSID_ShellLink, IID_IShellLinkW)) << "they differ in Data1 only";
}

}  // namespace
