// The OSDU client library against the OSDU emulator over real HTTP: sign-in through the browser,
// failures as the caller sees them, token renewal, Search and Storage. Sign-in with a stored
// session: tst_osdupage, tst_secrets, tst_faults_osdu.

#include "SignInWatch.h"
#include "TestBrowser.h"

#include <Http2Front.h>
#include <OsduEmulator.h>

#include <osdu/AWSOsduAuthProvider.h>
#include <osdu/AzureOsduAuthProvider.h>
#include <osdu/FileCollection.h>
#include <osdu/OsduHttpClient.h>
#include <osdu/RequestGovernor.h>
#include <osdu/Search.h>
#include <osdu/Storage.h>
#include <osdu/StorageRecordFactory.h>

#include <QHostInfo>
#include <QTcpServer>
#include <QtTest>

#include <future>
#include <set>

using osdu::OsduAuthProvider;

namespace {

constexpr int TimeoutMs = 5000;
const std::string Secret = "fast-panel-secret";
// Every code and token the emulator issues begins with this.
const QString kIssued = QStringLiteral("Rn5Vq-");

struct Signals
{
    explicit Signals(OsduAuthProvider& provider)
        : authorized(&provider, &OsduAuthProvider::userAuthorized), errors(&provider, &OsduAuthProvider::error),
          infos(&provider, &OsduAuthProvider::info)
    {
    }
    QString said() const
    {
        QStringList words;
        for (const QSignalSpy* spy : {&errors, &infos})
            for (const QList<QVariant>& arguments : *spy)
                for (const QVariant& argument : arguments)
                    words << argument.toString();
        return words.join('\n');
    }
    QSignalSpy authorized, errors, infos;
};

// Its token type in an odd case, as any case is a bearer.
emulator::OsduEmulatorOptions withSecret(const std::string& secret, const std::string& tokenType = "bEARer")
{
    emulator::OsduEmulatorOptions options;
    options.clientSecret = secret;
    options.tokenType = tokenType;
    options.issuedPrefix = kIssued.toStdString();
    return options;
}

struct Platform
{
    explicit Platform(bool aws = false, const std::string& secret = Secret,
                      std::function<QUrl(const QUrl&)> tamper = {}, const std::string& tokenType = "bEARer")
        : server(withSecret(secret, tokenType))
    {
        server.start();
        provider = aws ? std::shared_ptr<OsduAuthProvider>(std::make_shared<osdu::AWSOsduAuthProvider>())
                       : std::make_shared<osdu::AzureOsduAuthProvider>();
        provider->setBrowserOpener(watch.opener(testBrowser(std::move(tamper), visit)));
    }
    osdu::OsduAuthProviderInitParams params() const
    {
        return {"fast-panel",
                server.options().clientSecret,
                server.authorizeUrl(),
                server.tokenUrl(),
                "openid email",
                {},
                "http://127.0.0.1/signin",
                0,
                {},
                {}};
    }
    bool signIn()
    {
        QSignalSpy authorized(provider.get(), &OsduAuthProvider::userAuthorized);
        provider->initialize(params());
        return provider->authorizeAsync(TimeoutMs) && authorized.wait(TimeoutMs);
    }
    int requestsTo(const std::string& prefix) const
    {
        int count = 0;
        for (const emulator::OsduRequest& request : server.requests())
            count += request.target.rfind(prefix, 0) == 0;
        return count;
    }

    emulator::OsduEmulator server;
    SignInWatch watch;
    std::shared_ptr<BrowserVisit> visit = std::make_shared<BrowserVisit>();
    std::shared_ptr<OsduAuthProvider> provider;
};

template<typename Call>
QString failureOf(Call call)
{
    try {
        call();
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    return {};
}

} // namespace

class OsduClientTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void browserSignInExchangesTheCodeOnceAndStopsListening_data();
    void browserSignInExchangesTheCodeOnceAndStopsListening();
    void forgedOrMissingStateIsTurnedAwayAndTheSignInGoesOn();
    void plainHttpIsRefusedOffLoopback_data();
    void plainHttpIsRefusedOffLoopback();
    void everyFailureEndsInOneErrorInTheServersWords_data();
    void everyFailureEndsInOneErrorInTheServersWords();
    void threadsAskingTogetherRenewTheTokenOnce();
    void searchAndStorageReadTheSeededDatasets();
    void busyAnswersHalveTheRequestsInFlightOncePerRound();
    void requestsTakeTheSystemsProxyButLoopbackStaysDirect();
};

void OsduClientTest::browserSignInExchangesTheCodeOnceAndStopsListening_data()
{
    QTest::addColumn<bool>("aws");
    QTest::addColumn<QString>("secret");
    QTest::newRow("Azure, secret in the form") << false << QString::fromStdString(Secret);
    QTest::newRow("AWS, secret by HTTP Basic") << true << QString::fromStdString(Secret);
    QTest::newRow("AWS, public client") << true << QString();
}

void OsduClientTest::browserSignInExchangesTheCodeOnceAndStopsListening()
{
    QFETCH(bool, aws);
    QFETCH(QString, secret);
    Platform platform(aws, secret.toStdString());
    platform.server.setRefreshTokenLifetime(std::chrono::hours(48));
    Signals outcome(*platform.provider);
    platform.provider->initialize(platform.params());
    QVERIFY(platform.provider->authorizeAsync(TimeoutMs));
    QVERIFY(!platform.provider->authorizeAsync(TimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(outcome.authorized.count(), 1, TimeoutMs);
    QTRY_VERIFY(platform.visit->done);
    QVERIFY(platform.visit->page.contains("Signed in. You can close this window."));
    QCOMPARE(platform.server.issuedTokens().codeExchanges, 1);
    QVERIFY(!platform.provider->refreshToken().isEmpty());
    const qint64 lifetime = QDateTime::currentDateTimeUtc().secsTo(platform.provider->refreshTokenExpiry());
    QVERIFY(qAbs(lifetime - qint64(48) * 3600) < 60);
    QCOMPARE(QString::fromStdString(platform.server.lastAuthorizeQuery()).contains("offline_access"), !aws);
    const emulator::OsduRequest exchange = platform.server.requests().back();
    QCOMPARE(exchange.authorization.rfind("Basic ", 0) == 0, aws && !secret.isEmpty());
    QCOMPARE(exchange.body.find("client_secret=") != std::string::npos, !aws && !secret.isEmpty());
    QVERIFY(!acceptsConnections(QHostAddress::LocalHost, platform.watch.callbackPort()));
    QVERIFY(!outcome.said().contains(kIssued) && (secret.isEmpty() || !outcome.said().contains(secret)));
}

void OsduClientTest::forgedOrMissingStateIsTurnedAwayAndTheSignInGoesOn()
{
    Platform platform(false, Secret, replacingQueryItem("state", "forged"));
    Signals outcome(*platform.provider);
    platform.provider->initialize(platform.params());
    QVERIFY(platform.provider->authorizeAsync(TimeoutMs));
    QTRY_VERIFY(platform.visit->done);
    QCOMPARE(platform.visit->status, 400L);
    // A local program that knows the port but not the state.
    auto stranger = std::make_shared<BrowserVisit>();
    testBrowser({},
                stranger)(QUrl(QString("http://127.0.0.1:%1/signin?code=guess").arg(platform.watch.callbackPort())));
    QTRY_VERIFY(stranger->done);
    QCOMPARE(stranger->status, 400L);
    QCOMPARE(platform.requestsTo("/oauth2/token"), 0);

    // The person's own browser still completes the sign-in.
    testBrowser()(platform.watch.lastPage());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.authorized.count(), 1, TimeoutMs);
    QCOMPARE(platform.requestsTo("/oauth2/token"), 1);
}

void OsduClientTest::plainHttpIsRefusedOffLoopback_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("setting");
    const QString authorization = "OSDU_OAUTH_URL";
    QTest::newRow("authorization, remote http") << "http://login.example.com/authorize" << true << authorization;
    QTest::newRow("authorization, not http at all") << "ftp://127.0.0.1/authorize" << true << authorization;
    QTest::newRow("authorization, localhost") << "http://LocalHost/authorize" << false << authorization;
    QTest::newRow("authorization, 127.0.0.0/8") << "http://127.8.9.10/authorize" << false << authorization;
    QTest::newRow("token, remote http") << "http://10.1.2.3/token" << true << "OSDU_OAUTH_TOKEN_URL";
    QTest::newRow("platform, remote http") << "http://osdu.example.com" << true << "OSDU_BASE_URL";
}

void OsduClientTest::plainHttpIsRefusedOffLoopback()
{
    QFETCH(QString, setting);
    QFETCH(QString, url);
    QFETCH(bool, refused);
    Platform platform;
    const QString refusal = "The setting " + setting + " must be an https URL";
    if (setting == "OSDU_BASE_URL") {
        QVERIFY(platform.signIn());
        platform.server.clearRequests();
        osdu::OsduHttpClient client(url.toStdString(), platform.provider);
        QVERIFY(failureOf([&client] { client.get("/api/storage/v2/records/x", "opendes"); }).startsWith(refusal));
        QCOMPARE(platform.server.requests().size(), std::size_t(0));
        return;
    }
    osdu::OsduAuthProviderInitParams params = platform.params();
    (setting == "OSDU_OAUTH_URL" ? params.oauthUrl : params.oauthTokenUrl) = url.toStdString();
    bool opened = false;
    platform.provider->setBrowserOpener(forbiddenBrowser(&opened));
    Signals outcome(*platform.provider);
    platform.provider->initialize(params);
    QVERIFY(platform.provider->authorizeAsync(TimeoutMs));
    QTRY_VERIFY_WITH_TIMEOUT(outcome.errors.count() == 1 || opened, TimeoutMs);
    // A refused sign-in goes nowhere, not even to the browser.
    QCOMPARE(opened, !refused);
    if (refused)
        QVERIFY(outcome.errors[0][0].toString().startsWith(refusal));
    QCOMPARE(platform.server.requests().size(), std::size_t(0));
}

void OsduClientTest::everyFailureEndsInOneErrorInTheServersWords_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("details");
    // A token endpoint closed or silent, a stored session refused: tst_faults_osdu.
    QTest::newRow("server down, the stored session kept") << "down"
                                                          << "The authorization server failed to complete"
                                                          << "temporarily_unavailable";
    QTest::newRow("provider closed during the exchange: it waits for it") << "closed" << QString() << QString();
    QTest::newRow("callback port taken") << "port"
                                         << "Unable to listen for the sign-in answer on port" << QString();
    const QString refused = "Sign-in was refused by the authorization server";
    QTest::newRow("refused in the browser")
        << "plain" << refused << "invalid_request: code_challenge_method must be S256";
    QTest::newRow("code for another verifier") << "challenge" << refused << "invalid_grant: The code_verifier does not";
    QTest::newRow("wrong secret in the form") << "form" << refused << "invalid_client";
    QTest::newRow("wrong secret by HTTP Basic") << "basic" << refused << "invalid_client";
    const QString notBearer = "Sign-in failed: the authorization server did not issue a bearer token";
    QTest::newRow("another token type") << "MAC" << notBearer << "token_type \"MAC\"";
    QTest::newRow("no token type") << "" << notBearer << "its answer has no token_type";
}

void OsduClientTest::everyFailureEndsInOneErrorInTheServersWords()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(QString, details);
    const bool tokenType = failure.isEmpty() || failure == "MAC";
    std::function<QUrl(const QUrl&)> tamper;
    if (failure == "plain")
        tamper = replacingQueryItem("code_challenge_method", "plain");
    if (failure == "challenge") // RFC 7636's example, for a verifier this client does not hold
        tamper = replacingQueryItem("code_challenge", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    Platform platform(failure == "basic", Secret, tamper, tokenType ? failure.toStdString() : "Bearer");
    osdu::OsduAuthProviderInitParams params = platform.params();
    if (failure == "form" || failure == "basic")
        params.clientSecret = "guess";
    if (failure == "down") {
        params.refreshToken = "stored-session-token";
        platform.server.setTokenFault(emulator::TokenFault::Fail);
    }
    if (failure == "closed")
        platform.server.setDelay("/oauth2/token", 500);
    QTcpServer squatter;
    QVERIFY(squatter.listen(QHostAddress::LocalHost));
    if (failure == "port")
        params.callbackPort = squatter.serverPort();
    Signals outcome(*platform.provider);
    platform.provider->initialize(params);
    QVERIFY(platform.provider->authorizeAsync(TimeoutMs));
    if (failure == "closed") { // as a host closing the panel does: no thread may be left running
        QTRY_VERIFY(outcome.said().contains("Completing the sign-in"));
        platform.provider.reset();
        QTRY_VERIFY(platform.visit->done); // the browser's complaint belongs to this row
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(outcome.errors.count(), 1, TimeoutMs);

    QCOMPARE(outcome.errors[0][0].toString().left(message.size()), message);
    QCOMPARE(outcome.errors[0][1].toString().left(details.size()), details);
    QCOMPARE(outcome.authorized.count(), 0);
    QCOMPARE(platform.provider->refreshToken().isEmpty(), failure != "down");
    QVERIFY(!outcome.said().contains(kIssued) && !outcome.said().contains("panel-secret"));
    if (failure != "port" && failure != "down")
        QVERIFY(!acceptsConnections(QHostAddress::LocalHost, platform.watch.callbackPort()));
    QVERIFY(platform.provider->authorizeAsync(TimeoutMs)); // the failed sign-in is over
}

void OsduClientTest::threadsAskingTogetherRenewTheTokenOnce()
{
    Platform platform;
    // Inside the renewal margin from the start: every use of these tokens renews first.
    platform.server.setAccessTokenLifetime(std::chrono::seconds(30));
    QVERIFY(platform.signIn());
    // The emulator spends a refresh token at its first use: a second renewal would be refused.
    platform.server.setAccessTokenLifetime(std::chrono::hours(1));
    std::vector<std::future<std::string>> asked;
    asked.reserve(4);
    for (int i = 0; i < 4; ++i)
        asked.push_back(std::async(std::launch::async, [&platform] { return platform.provider->accessToken(); }));
    std::set<std::string> tokens;
    for (auto& token : asked)
        tokens.insert(token.get());
    QCOMPARE(tokens.size(), std::size_t(1));
    QCOMPARE(platform.server.issuedTokens().refreshGrants, 1);
    QCOMPARE(platform.provider->accessToken(), *tokens.begin());
}

void OsduClientTest::searchAndStorageReadTheSeededDatasets()
{
    Platform platform;
    platform.server.seedDatasets(150);
    platform.server.addRecord("opendes:master-data--Well:1", "osdu:wks:master-data--Well:1.0.0", R"({"Name":"W1"})");
    QVERIFY(platform.signIn());
    auto client = std::make_shared<osdu::OsduHttpClient>(platform.server.baseUrl() + "/", platform.provider);
    auto factory = osdu::createStorageRecordFactory();
    factory->registerKind("*:dataset--FileCollection.*:1.*", &osdu::deserialiseFileCollection);
    const auto search = osdu::createSearch(client);
    const auto storage = osdu::createStorage(client, factory);

    const std::vector<osdu::SearchHit> hits = search->query({"osdu:wks:*:*", 1000, 0, "Volume"}, "opendes");
    QCOMPARE(hits.size(), std::size_t(151));
    QCOMPARE(search->query({"osdu:wks:*:*", 10, 148, {}}, "opendes").size(), std::size_t(3));
    std::vector<std::string> ids;
    ids.reserve(hits.size());
    for (const osdu::SearchHit& hit : hits)
        ids.push_back(hit.id);
    platform.server.clearRequests();
    const osdu::StorageRecordCollection records = storage->getRecords("opendes", ids);
    QCOMPARE(records.size(), std::size_t(151));
    QCOMPARE(platform.requestsTo("/api/storage/v2/query/records"), 2);
    for (const emulator::OsduRequest& request : platform.server.requests())
        QVERIFY(request.authorization == "Bearer " + platform.provider->accessToken()
                && request.dataPartitionId == "opendes");
    const auto* first = dynamic_cast<const osdu::FileCollection*>(records.front().get());
    QVERIFY(first && first->getId() == platform.server.seededDatasetId(1) && first->getName() == "Volume 0001");
    QCOMPARE(first->getDatasetProperties().getFileSource(), std::string("s3://fast-demo-bucket/volumes/vol-0001/"));
    QCOMPARE(first->getDatasetProperties().fileSources, std::vector<std::string>{"vol-0001.vds"});
    QVERIFY(!dynamic_cast<const osdu::FileCollection*>(records.back().get()));
    QCOMPARE(records.back()->getId(), std::string("opendes:master-data--Well:1"));

    QCOMPARE(storage->getRecords("opendes", {ids[1]}).front()->getId(), ids[1]);
    QVERIFY(storage->getRecords("opendes", {"opendes:dataset--FileCollection.Bluware.OpenVDS:none"}).empty());
    platform.server.failRecordFetch(ids[2]);
    const QString unreadable = failureOf([&] { storage->getRecords("opendes", {ids[3], ids[2]}); });
    QVERIFY2(unreadable.startsWith(QString::fromStdString("Unable to fetch record " + ids[2] + ": status 500")),
             qPrintable(unreadable));
    platform.server.rejectDataRequests(1); // a token cut short: renewed once, then served
    QCOMPARE(search->query({"osdu:wks:*:*", 5, 0, {}}, "opendes").size(), std::size_t(5));
    QCOMPARE(platform.server.issuedTokens().refreshGrants, 1);
    QCOMPARE(failureOf([&] {
                 search->query({"osdu:wks:*:*", 5, 0, {}}, "elsewhere");
             }),
             "Search failed with status 403: No access to the data partition elsewhere");
    QCOMPARE(failureOf([&] {
                 storage->getRecords("elsewhere", {ids[0], ids[1]});
             }),
             QString::fromStdString("Unable to fetch record " + ids[0]
                                    + " and 1 more: status 403: No access to the data partition elsewhere"));
    // The platform's bounds, which this client never oversteps: the emulator must hold them.
    QVERIFY(search->query({"osdu:wks:dataset--*:2.0.0", 5, 0, {}}, "opendes").empty());
    for (const auto& bounds : {std::tuple("*:*:*:*", 1001, 0, "opendes"), std::tuple("*:*:*:*", 1000, 9001, "opendes"),
                               std::tuple("FileCollection", 5, 0, "opendes"), std::tuple("*:*:*:*", 5, 0, "")})
        QVERIFY(failureOf([&] {
                    const auto& [kind, limit, offset, partition] = bounds; // a lambda takes no binding in C++17
                    search->query({kind, limit, offset, {}}, partition);
                }).startsWith("Search failed with status 400"));
    // Turned away before and after a renewal: no third try.
    platform.server.rejectDataRequests(2);
    QVERIFY(failureOf([&] {
                search->query({"osdu:wks:*:*", 5, 0, {}}, "opendes");
            }).startsWith("Search failed with status 401"));
}

void OsduClientTest::requestsTakeTheSystemsProxyButLoopbackStaysDirect()
{
#ifndef Q_OS_LINUX
    QSKIP("Only on Linux does the system's proxy come from the environment");
#endif
    QTemporaryDir folder; // Debian's tinyproxy on a free loopback port, asking for a user and password
    // Where the first run in this process put it: the route to a host is known for a minute.
    static const quint16 port = [] {
        QTcpServer free;
        return free.listen(QHostAddress::LocalHost) ? free.serverPort() : quint16(0);
    }();
    const QByteArray url = "http://panel:s3cret@127.0.0.1:" + QByteArray::number(port);
    QFile config(folder.filePath("tinyproxy.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QString("Port %1\nListen 127.0.0.1\nLogFile \"%2\"\nLogLevel Info\nBasicAuth panel s3cret\n")
                     .arg(port)
                     .arg(folder.filePath("log"))
                     .toUtf8());
    config.close();
    QProcess proxy;
    proxy.start("tinyproxy", {"-d", "-c", config.fileName()});
    const auto log = [&folder] {
        QFile file(folder.filePath("log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QVERIFY2(QTest::qWaitFor([&log] { return log().contains("Accepting connections"); }), "./dev installs tinyproxy");
    Platform platform;
    platform.server.seedDatasets(3);
    QVERIFY(platform.signIn());
    // The machine's own name is not loopback's to the route, yet the proxy finds the front under it.
    emulator::Http2Front front(platform.server.port(), QHostInfo::localHostName().toStdString());
    QVERIFY2(front.start(), front.failure().c_str());
    qputenv("http_proxy", url); // where Qt finds the system's proxy on Linux
    qputenv("https_proxy", url);
    qputenv("CURL_CA_BUNDLE", QByteArray::fromStdString(front.certificateFile()));
    const auto restore = qScopeGuard([&proxy] {
        qunsetenv("http_proxy"), qunsetenv("https_proxy"), qunsetenv("CURL_CA_BUNDLE");
        proxy.terminate(), proxy.waitForFinished();
    });
    const QString tunnel = "): CONNECT " + QUrl(QString::fromStdString(front.baseUrl())).authority() + ' ';
    // One tunnel for the search; loopback, under a name whose route is not known yet, goes direct.
    for (const std::string& base : {front.baseUrl(), "http://localhost:" + std::to_string(platform.server.port())}) {
        const auto client = std::make_shared<osdu::OsduHttpClient>(base, platform.provider);
        QCOMPARE(osdu::createSearch(client)->query({"osdu:wks:*:*", 1000, 0, {}}, "opendes").size(), std::size_t(3));
        QVERIFY2(log().count(tunnel) == 1 && log().count("Request (") == 1, qPrintable(log()));
    }
    // A front without HTTP/2: requests sent all at once share at most 16 connections to it.
    emulator::Http2Front plain(platform.server.port(), QHostInfo::localHostName().toStdString(),
                               emulator::Http2Front::Offer::Http11Only);
    QVERIFY2(plain.start(), plain.failure().c_str());
    qputenv("CURL_CA_BUNDLE", QByteArray::fromStdString(plain.certificateFile()));
    platform.server.setLatency(20);
    const auto client = std::make_shared<osdu::OsduHttpClient>(plain.baseUrl(), platform.provider);
    std::vector<std::future<std::size_t>> searches;
    searches.reserve(40);
    for (int i = 0; i < 40; ++i)
        searches.push_back(std::async(std::launch::async, [&client] {
            return osdu::createSearch(client)->query({"osdu:wks:*:*", 1000, 0, {}}, "opendes").size();
        }));
    for (auto& found : searches)
        QCOMPARE(found.get(), std::size_t(3));
    const int tunnels = log().count("): CONNECT " + QUrl(QString::fromStdString(plain.baseUrl())).authority() + ' ');
    QVERIFY2(tunnels > 1 && tunnels <= 16, qPrintable(QString::number(tunnels)));
}

void OsduClientTest::busyAnswersHalveTheRequestsInFlightOncePerRound()
{
    osdu::RequestGovernor governor(16, std::chrono::minutes(1));
    std::vector<std::uint64_t> round;
    round.reserve(8);
    for (int i = 0; i < 8; ++i)
        round.push_back(governor.enter());
    // A busy platform turns away the requests it holds together: one cut for all of them.
    governor.leave(round[0], 429);
    governor.leave(round[1], 429);
    QCOMPARE(governor.inFlightLimit(), 8);
    // Sent after the cut and turned away at the door before any of those got through: the same round.
    governor.leave(governor.enter(), 429);
    QCOMPARE(governor.inFlightLimit(), 8);
    governor.leave(governor.enter(), 503); // a failure neither gives one back nor ends the round
    QCOMPARE(governor.inFlightLimit(), 8);
    governor.leave(governor.enter(), 200); // gives one back, and ends the round
    governor.leave(governor.enter(), 429);
    QCOMPARE(governor.inFlightLimit(), 4);
    // Each success gives one back, up to the setting.
    for (int i = 2; i < 8; ++i)
        governor.leave(round[i], 200);
    QCOMPARE(governor.inFlightLimit(), 10);
    for (int i = 0; i < 8; ++i)
        governor.leave(governor.enter(), 200);
    QCOMPARE(governor.inFlightLimit(), 16);
    governor.cancel();
    QCOMPARE(governor.enter(), std::uint64_t(0));
}

QTEST_MAIN(OsduClientTest)
#include "tst_osduclient.moc"
