// The links a feed hands to the desktop never carry a user name or password.

#include "LoopbackHttpServer.h"
#include "net/HttpClient.h"
#include "news/FeedParser.h"
#include "news/NewsService.h"
#include "settings/Settings.h"
#include "SettingsFixture.h"
#include "types/Links.h"

#include <QTest>

class TestFeedLinks : public QObject
{
    Q_OBJECT
private slots:
    void linksNeverCarryUserInformation()
    {
        QCOMPARE(Links::withoutUserInfo(QUrl("https://user:secret@example.test:8443/a?b=c#d")),
                 QUrl("https://example.test:8443/a?b=c#d"));
        QCOMPARE(Links::withoutUserInfo(QUrl("http://user@example.test/")), QUrl("http://example.test/"));
        QCOMPARE(Links::withoutUserInfo(QUrl("http://example.test/p")), QUrl("http://example.test/p"));
        QVERIFY(Links::withoutUserInfo(QUrl()).isEmpty());

        // A link planted with a user, and relative links under a feed address that has one.
        const QByteArray document = R"(<rss><channel><link>/home</link>
            <item><title>Planted</title><link>https://admin:hunter2@bank.example.test/login</link></item>
            <item><title>Relative</title><link>/article/1</link></item></channel></rss>)";
        const FeedContent content =
            FeedParser::parseFeed(document, QUrl("https://reader:pw@news.example.test/feed.xml"));
        QCOMPARE(content.items.size(), 2);
        QCOMPARE(content.items.at(0).link, QUrl("https://bank.example.test/login"));
        QCOMPARE(content.items.at(1).link, QUrl("https://news.example.test/article/1"));
        QCOMPARE(content.site, QUrl("https://news.example.test/home"));
        for (const QUrl &link : {content.items.at(0).link, content.items.at(1).link, content.site})
            QVERIFY(!link.toString().contains(u'@'));
    }

    void headlinesReachTheBandWithoutUserInformation()
    {
        SettingsFixture fixture;
        Settings &settings = fixture.settings;
        settings.setVariant(BarVariant::thick);
        HttpClient http;
        LoopbackHttpServer server;
        QVERIFY(server.start());
        NewsService service(settings, http);
        server.setResponse("/feed",
                           {200, R"(<rss><channel><link>http://me:pw@site.example.test/</link><item><title>One</title>
                          <link>http://me:pw@site.example.test/1</link></item></channel></rss>)",
                            "application/rss+xml"});
        settings.setNewsSources({{QUuid::createUuid(), "Mine", server.baseUrl().toString() + "/feed", true}});
        service.refresh();
        QVERIFY(QTest::qWaitFor([&] { return !service.isRefreshing(); }, 15000));
        QCOMPARE(service.headlines().size(), 1);
        QCOMPARE(service.headlines().first().link, QUrl("http://site.example.test/1"));
        QCOMPARE(service.headlines().first().site, QUrl("http://site.example.test/"));
    }
};

QTEST_GUILESS_MAIN(TestFeedLinks)
#include "TestFeedLinks.moc"
