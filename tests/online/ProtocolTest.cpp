// The protocol's side of the exchanges, against answers the test chooses:
// result codes and their messages, malformed and hostile responses, the
// request envelope, the quota warning, https and the refusal while busy.

#include "CannedService.h"
#include "SyncTestSupport.h"

#include "online/ServerRequest.h"
#include "online/ServiceResponse.h"
#include "online/Strings.h"
#include "online/SyncStates.h"
#include "online/XmlDocument.h"

#include <gtest/gtest.h>

using namespace testsupport;
using online::CProtocol_v1;

namespace {

// Appears as the compid attribute in every request envelope, as the envelope test checks.
constexpr const char* kComputerId = "{0A1B2C3D-0000-4000-8000-00000000C0DE}";

// Message boxes go to a scripted presenter that records them, and requests to open web pages are
// collected in m_opened. The catalogue, the cookies and the temporary folder all live in the
// scoped test home.
class ProtocolTest : public testing::Test {
protected:
    void SetUp() override { platform::SetMessageBoxPresenter(m_boxes); }
    // Detaches the presenter so it is not used after this fixture is gone.
    void TearDown() override { platform::SetMessageBoxPresenter(nullptr); }

    // Points both the API and the upload address at the same server.
    online::ProtocolOptions Options(const std::string& url) {
        online::ProtocolOptions options;
        options.apiUrl = url;
        options.uploadUrl = url;
        options.catalogPath = m_catalog.Path();
        options.cookieFile = m_home.Root() + "/cookies.txt";
        options.computerId = kComputerId;
        options.temporaryDirectory = m_home.Temp() + "/";
        options.quotaPageUrl = "https://example.org/photo-limit";
        // Records each page the protocol asks to open instead of opening it.
        options.openWebPage = [this](const std::string& page) { m_opened.push_back(page); };
        return options;
    }

    // Logs in against the canned answers; the login's result code.
    int LoginAgainst(CProtocol_v1& protocol) {
        // Clears the window's earlier results so this login's done message is the one awaited.
        m_window.Reset();
        // A new protocol refuses requests until Enable is called.
        protocol.Enable();
        if (!protocol.Login(kAccountEmail, kAccountPassword, m_window.Handle()) ||
            !m_window.PumpUntilDone(online::kRequestLogin)) {
            // -1 stands for a refused login or a pump that gave up, and differs from every result
            // code these tests use.
            return -1;
        }
        return m_window.ResultOf(online::kRequestLogin);
    }

    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const auto& shown : m_boxes->Shown()) {
            texts.push_back(shown.text);
        }
        return texts;
    }

    ScopedTestHome m_home;
    std::shared_ptr<platform::ScriptedMessageBoxes> m_boxes =
        std::make_shared<platform::ScriptedMessageBoxes>();
    SyncCatalog m_catalog{m_home};
    RecordingWindow m_window;
    std::vector<std::string> m_opened;
};

struct CodeCase {
    int code;
    const char* message; // "" when none is shown
    bool signsOut;
};

// Each result code is returned by the login and leaves the user signed out. The credential codes
// 13, 15, 7 and 8 also clear the email and the password; the others keep them. Each code with a
// message shows exactly one information box, and the unknown code 42 shows none.
TEST_F(ProtocolTest, ResultCodesShowTheirMessagesAndCredentialErrorsSignOut) {
    const CodeCase cases[] = {
        {13, online::kPasswordInvalidMessage, true},
        {15, online::kPasswordIncorrectMessage, true},
        {7, online::kEmailUnknownMessage, true},
        {8, online::kEmailUnverifiedMessage, true},
        {17, online::kMaintenanceMessage, false},
        {18, online::kOutdatedVersionMessage, false},
        {3, online::kInvitationRequiredMessage, false},
        {42, "", false},
    };
    for (const CodeCase& row : cases) {
        SCOPED_TRACE(row.code);
        // A new presenter per row keeps boxes from earlier rows out of the count.
        m_boxes = std::make_shared<platform::ScriptedMessageBoxes>();
        platform::SetMessageBoxPresenter(m_boxes);
        CannedService service([&](const std::string&) {
            return CannedAnswer{200, Response(row.code)};
        });
        CProtocol_v1 protocol(Options(service.Url()));
        EXPECT_EQ(LoginAgainst(protocol), row.code);
        EXPECT_FALSE(protocol.IsLoggedIn());
        EXPECT_EQ(protocol.Email().empty(), row.signsOut);
        EXPECT_EQ(protocol.Password().empty(), row.signsOut);
        // An empty message marks a code that must show no box.
        if (*row.message == '\0') {
            EXPECT_TRUE(m_boxes->Shown().empty());
            continue;
        }
        ASSERT_EQ(m_boxes->Shown().size(), 1u);
        EXPECT_EQ(m_boxes->Shown()[0].text, row.message);
        EXPECT_EQ(m_boxes->Shown()[0].icon, platform::MessageBoxIcon::Information);
    }
}

// For code 9, the box text is the invalid-address message followed directly by the sample address.
TEST_F(ProtocolTest, AnInvalidAddressMessageEndsWithASampleAddress) {
    CannedService service([](const std::string&) { return CannedAnswer{200, Response(9)}; });
    CProtocol_v1 protocol(Options(service.Url()));
    EXPECT_EQ(LoginAgainst(protocol), 9);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{std::string(online::kEmailInvalidMessage) +
                                                     online::kSampleEmailAddress});
}

struct BodyCase {
    const char* name;
    int status;
    std::string body;
    int code;
};

// Each malformed or hostile body must end the login with its code, leave the user signed out and
// leave the account empty: no authcode, no sizes and a quota of 0. Nothing partly read is kept.
TEST_F(ProtocolTest, MalformedAndHostileAnswersEndTheLoginInTheErrorState) {
    std::string deep;
    for (int i = 0; i < 100; ++i) {
        deep.insert(deep.size() / 2, "<d></d>");
    }
    // The start tag is left open, so the cases can append children and close it themselves.
    const std::string photoconfig = "<photoconfig photos_quota=\"100\" photos_used=\"0\" "
                                    "photos_used_compid=\"0\" jpeg_quality=\"85\">";
    std::string manySizes = photoconfig;
    // Writes 17 photosize children; the parser is expected to reject that many.
    for (int i = 0; i < 17; ++i) {
        manySizes += "<photosize size=\"100\" name=\"s" + std::to_string(i) + "\"/>";
    }
    manySizes += "</photoconfig>";
    // Only the empty body has its own code; every other case, including a 500 status with an HTML
    // page, yields kResultNotXml. The rejected values are a body of 9 << 20 bytes (9 MiB), a
    // 2000-character authcode, a negative quota, 99999999999 (beyond the 32-bit maximum of
    // 2147483647), a non-numeric size, a size name that is a path, a quote or line break encoded
    // in a name, 17 sizes, and a jpeg_quality of 101.
    const BodyCase cases[] = {
        {"EmptyBody", 200, "", online::kResultEmptyBody},
        {"NeverEnded", 200, "<response resultcode=\"0\">", online::kResultNotXml},
        {"OtherRoot", 200, "<answer resultcode=\"0\"/>", online::kResultNotXml},
        {"ErrorPage", 500, "<html><body>Internal error", online::kResultNotXml},
        {"WordForACode", 200, "<response resultcode=\"zero\"/>", online::kResultNotXml},
        {"DeepNesting", 200, Response(0, deep), online::kResultNotXml},
        {"Oversized", 200, Response(0, "<authcode>" + std::string(9 << 20, 'a') + "</authcode>"),
         online::kResultNotXml},
        {"LongAuthcode", 200, LoginResponse(photoconfig + "</photoconfig>", std::string(2000, 'a')),
         online::kResultNotXml},
        {"NegativeQuota", 200,
         LoginResponse("<photoconfig photos_quota=\"-5\" photos_used=\"0\"/>"),
         online::kResultNotXml},
        {"QuotaBeyond32Bits", 200,
         LoginResponse("<photoconfig photos_quota=\"99999999999\" photos_used=\"0\"/>"),
         online::kResultNotXml},
        {"SizeNotANumber", 200,
         LoginResponse(photoconfig + "<photosize size=\"big\" name=\"Large\"/></photoconfig>"),
         online::kResultNotXml},
        {"SizeNameAPath", 200,
         LoginResponse(photoconfig + "<photosize size=\"100\" name=\"../../x\"/></photoconfig>"),
         online::kResultNotXml},
        {"SizeNameWithAQuote", 200,
         LoginResponse(photoconfig +
                       "<photosize size=\"100\" name=\"a&quot;&#13;&#10;X: y\"/></photoconfig>"),
         online::kResultNotXml},
        {"TooManySizes", 200, LoginResponse(manySizes), online::kResultNotXml},
        {"QualityAbove100", 200,
         LoginResponse("<photoconfig photos_quota=\"1\" jpeg_quality=\"101\"/>"),
         online::kResultNotXml},
    };
    for (const BodyCase& row : cases) {
        SCOPED_TRACE(row.name);
        CannedService service([&](const std::string&) {
            return CannedAnswer{row.status, row.body};
        });
        CProtocol_v1 protocol(Options(service.Url()));
        EXPECT_EQ(LoginAgainst(protocol), row.code);
        EXPECT_FALSE(protocol.IsLoggedIn());
        const online::AccountInfo account = protocol.Account();
        EXPECT_TRUE(account.authcode.empty());
        EXPECT_TRUE(account.photoSizes.empty());
        EXPECT_EQ(account.photos_quota, 0);
    }
}

// A response element without a resultcode attribute counts as code 0, so the login succeeds.
TEST_F(ProtocolTest, AnEmptyResponseElementIsSuccess) {
    CannedService service([](const std::string&) { return CannedAnswer{200, "<response/>"}; });
    CProtocol_v1 protocol(Options(service.Url()));
    EXPECT_EQ(LoginAgainst(protocol), 0);
    EXPECT_TRUE(protocol.IsLoggedIn());
}

// With the default canned login, the account fields, the one "Large" size of 320 and the view
// address are read. A second login that sends a file URL as urlView still succeeds, but leaves the
// view address empty.
TEST_F(ProtocolTest, LoginReadsTheAccountAndOnlyWebPagesAsItsViewAddress) {
    CannedService service([](const std::string&) { return CannedAnswer{200, LoginResponse()}; });
    CProtocol_v1 protocol(Options(service.Url()));
    ASSERT_EQ(LoginAgainst(protocol), 0);
    const online::AccountInfo account = protocol.Account();
    EXPECT_EQ(account.authcode, "c0ffee");
    EXPECT_EQ(account.firstname, "Pat");
    EXPECT_EQ(account.post_maxsize_fileupload, 500000);
    EXPECT_EQ(account.photos_quota, 100);
    EXPECT_EQ(account.photoSizes, (std::map<std::string, std::int32_t>{{"Large", 320}}));
    EXPECT_EQ(protocol.ViewUrl(), "https://example.org/pat");

    CannedService other([](const std::string&) {
        return CannedAnswer{200, Response(0, "<urlView>file:///etc/passwd</urlView>")};
    });
    CProtocol_v1 second(Options(other.Url()));
    ASSERT_EQ(LoginAgainst(second), 0);
    EXPECT_EQ(second.ViewUrl(), "");
}

// The body puts lastname before authcode and firstname after it. Only the fields after the
// authcode are read, so lastname stays empty.
TEST_F(ProtocolTest, ChildrenBeforeOneAlreadyReadAreNotSeen) {
    CannedService service([](const std::string&) {
        return CannedAnswer{200, Response(0, "<lastname>Lee</lastname><authcode>A1</authcode>"
                                             "<firstname>Pat</firstname>")};
    });
    CProtocol_v1 protocol(Options(service.Url()));
    ASSERT_EQ(LoginAgainst(protocol), 0);
    const online::AccountInfo account = protocol.Account();
    EXPECT_EQ(account.authcode, "A1");
    EXPECT_EQ(account.firstname, "Pat");
    EXPECT_EQ(account.lastname, ""); // it stood before the authcode
}

TEST_F(ProtocolTest, RequestsCarryTheEnvelopeAndTheAuthcodeAfterALogin) {
    // The handler gets the request text and answers the login with the canned login response. Any
    // other request gets empty asset and album lists, so the sync ends right after its retrieve
    // step.
    CannedService service([](const std::string& protocol) {
        return CannedAnswer{200, protocol.find("\"login\"") != std::string::npos
                                     ? LoginResponse()
                                     : Response(0, "<assetlist/><albumlist/>")};
    });
    CProtocol_v1 protocol(Options(service.Url()));
    ASSERT_EQ(LoginAgainst(protocol), 0);
    m_window.Reset();
    ASSERT_TRUE(protocol.StartSync(m_window.Handle()));
    ASSERT_TRUE(m_window.PumpUntilDone(online::kRequestSync));
    const std::vector<std::string> requests = service.Requests();
    ASSERT_GE(requests.size(), 2u);
    // The login envelope puts email and password in child elements separated by CRLF.
    EXPECT_EQ(requests[0], "<?xml version=\"1.0\"?>\n<request action=\"login\" version=\"0.1\" "
                           "compid=\"" +
                               std::string(kComputerId) +
                               "\">\r\n<email>pat@example.org</email>\r\n<password>s3cret-pw"
                               "</password>\r\n</request>");
    // After the login, the sync envelope carries the authcode and the email as attributes.
    EXPECT_EQ(requests[1], "<?xml version=\"1.0\"?>\n<request action=\"sync\" version=\"0.1\" "
                           "compid=\"" +
                               std::string(kComputerId) +
                               "\" authcode=\"c0ffee\" email=\"pat@example.org\" "
                               "step=\"retrieve\"></request>");
    // The run succeeded: the authcode goes until the next login.
    EXPECT_TRUE(protocol.Account().authcode.empty());
}

// A disabled protocol refuses the login. Once a login is pending at the closed gate, a second
// login and a sync are both refused and the stored email stays the first one. After the gate
// opens, exactly one request has reached the service.
TEST_F(ProtocolTest, NothingIsAcceptedWhileARequestIsInHand) {
    CannedService service([](const std::string&) { return CannedAnswer{200, LoginResponse()}; });
    CProtocol_v1 protocol(Options(service.Url()));
    EXPECT_FALSE(protocol.Login(kAccountEmail, kAccountPassword, m_window.Handle())); // disabled
    protocol.Enable();
    service.CloseGate();
    ASSERT_TRUE(protocol.Login(kAccountEmail, kAccountPassword, m_window.Handle()));
    // Waits until the login request is held at the service, so the refusals below happen while it
    // is pending.
    ASSERT_TRUE(service.WaitForWaiter());
    EXPECT_FALSE(protocol.Login("other@example.org", "password", m_window.Handle()));
    EXPECT_FALSE(protocol.StartSync(m_window.Handle()));
    EXPECT_EQ(protocol.Email(), kAccountEmail);
    service.OpenGate();
    ASSERT_TRUE(m_window.PumpUntilDone(online::kRequestLogin));
    EXPECT_EQ(service.Requests().size(), 1u);
}

TEST_F(ProtocolTest, ALoginThatReachesNoServiceEndsWithItsFirstCode) {
    // Nothing answers at this loopback address, so no response ever arrives.
    online::ProtocolOptions options = Options("http://127.0.0.1:9/v2/");
    CProtocol_v1 protocol(options);
    EXPECT_EQ(LoginAgainst(protocol), online::kResultNone);
    EXPECT_FALSE(protocol.IsLoggedIn());
    // A login that reaches no service shows no message box.
    EXPECT_TRUE(m_boxes->Shown().empty());
}

struct QuotaWarningCase {
    int usedOnThisComputer;
    bool warns;
};

// The catalogue holds 25 photos; the quota is 100 with 90 used, which leaves 10 free.
// photos_used_compid counts the photos already sent from this computer, so 25 − 10 = 15 new photos
// exceed the 10 free and a warning appears. With 25 already sent, no photos are new and nothing is
// shown. The warning uses OK and Cancel, and the quota page is passed to openWebPage.
TEST_F(ProtocolTest, TheQuotaWarningCountsThePhotosNewToTheService) {
    const std::int32_t album = m_catalog.AddAlbum("All", true);
    for (int i = 0; i < 25; ++i) {
        m_catalog.AddToAlbum(album, m_catalog.AddPhoto("p" + std::to_string(i) + ".jpg", 8, 8));
    }
    for (const QuotaWarningCase& row : {QuotaWarningCase{10, true}, QuotaWarningCase{25, false}}) {
        SCOPED_TRACE(row.usedOnThisComputer);
        m_boxes = std::make_shared<platform::ScriptedMessageBoxes>();
        platform::SetMessageBoxPresenter(m_boxes);
        m_opened.clear();
        const std::string config = "<photoconfig photos_quota=\"100\" photos_used=\"90\" "
                                   "photos_used_compid=\"" +
                                   std::to_string(row.usedOnThisComputer) + "\"/>";
        CannedService service([&](const std::string&) {
            return CannedAnswer{200, LoginResponse(config)};
        });
        CProtocol_v1 protocol(Options(service.Url()));
        ASSERT_EQ(LoginAgainst(protocol), 0);
        if (!row.warns) {
            EXPECT_TRUE(m_boxes->Shown().empty());
            continue;
        }
        ASSERT_EQ(m_boxes->Shown().size(), 1u);
        EXPECT_EQ(m_boxes->Shown()[0].text, online::kQuotaWarningMessage);
        EXPECT_EQ(m_boxes->Shown()[0].buttons, platform::MessageBoxButtons::OkCancel);
        EXPECT_EQ(m_opened, std::vector<std::string>{"https://example.org/photo-limit"});
    }
}

struct ListCase {
    const char* name;
    const char* lists;
};

// Each hostile id list in the retrieve answer must end the sync with kResultNotXml and the error
// state, with no request after the retrieve. Every asset's id and modification flags must stay as
// they were.
TEST_F(ProtocolTest, HostileIdListsEndTheSyncBeforeTheCatalogueChanges) {
    const std::int32_t album = m_catalog.AddAlbum("All", true);
    m_catalog.AddToAlbum(album, m_catalog.AddPhoto("one.jpg", 8, 8));
    // Joins each asset's id and both modification flags into one string, so any change to any row
    // shows up in the comparison.
    const std::string before = m_catalog.Value("SELECT group_concat(id || ':' || isfilemodified "
                                               "|| ismetamodified) FROM assets");
    // The cases are SQL text in an id, a negative id, 4294967297 (2^32 + 1), a missing id, and a
    // non-numeric album id.
    const ListCase cases[] = {
        {"SqlInAnId", "<assetlist><a i=\"1); DELETE FROM assets; --\"/></assetlist>"},
        {"NegativeId", "<assetlist><a i=\"-3\"/></assetlist>"},
        {"IdBeyond32Bits", "<assetlist><a i=\"4294967297\"/></assetlist>"},
        {"MissingId", "<assetlist><a/></assetlist>"},
        {"AlbumIdNotANumber", "<assetlist/><albumlist><a i=\"x\"/></albumlist>"},
    };
    for (const ListCase& row : cases) {
        SCOPED_TRACE(row.name);
        CannedService service([&](const std::string& protocol) {
            return CannedAnswer{200, protocol.find("\"login\"") != std::string::npos
                                         ? LoginResponse()
                                         : Response(0, row.lists)};
        });
        CProtocol_v1 protocol(Options(service.Url()));
        ASSERT_EQ(LoginAgainst(protocol), 0);
        m_window.Reset();
        ASSERT_TRUE(protocol.StartSync(m_window.Handle()));
        ASSERT_TRUE(m_window.PumpUntilDone(online::kRequestSync));
        EXPECT_EQ(m_window.ResultOf(online::kRequestSync), online::kResultNotXml);
        EXPECT_EQ(m_window.States().back(), online::kSyncError);
        EXPECT_EQ(service.Requests().size(), 2u); // the login and the retrieve, nothing after
        EXPECT_EQ(m_catalog.Value("SELECT group_concat(id || ':' || isfilemodified || "
                                  "ismetamodified) FROM assets"),
                  before);
    }
}

// A server with a self-signed certificate refuses a protocol that does not trust it, and the login
// ends with kResultNone. With that certificate given as caFile, the same login succeeds.
TEST_F(ProtocolTest, HttpsIsRefusedUntilTheServiceCertificateIsTrusted) {
    const std::string certificate = ProjectTestData("online/loopback_self_signed.crt");
    CommunityServerProcess server(m_home.Root(), m_home.Root() + "/tls.log", 0,
                                  {"--cert", certificate, "--key",
                                   ProjectTestData("online/loopback_self_signed.key"), "--account",
                                   std::string(kAccountEmail) + ":" + kAccountPassword});
    ASSERT_TRUE(server.Started()) << server.Log();
    // Confirms that the server really serves https, so the refusal below comes from the
    // certificate.
    ASSERT_EQ(server.BaseUrl().rfind("https://", 0), 0u);
    const std::string api = server.BaseUrl() + "/api/v2/";
    {
        CProtocol_v1 untrusting(Options(api));
        EXPECT_EQ(LoginAgainst(untrusting), online::kResultNone);
        EXPECT_FALSE(untrusting.IsLoggedIn());
    }
    online::ProtocolOptions options = Options(api);
    options.caFile = certificate;
    CProtocol_v1 trusting(options);
    EXPECT_EQ(LoginAgainst(trusting), 0);
    EXPECT_TRUE(trusting.IsLoggedIn());
}

} // namespace
