/*
 * Checks the way of an order from record to sealed text and back. An order written as JSON must
 * read back unchanged, and a spoiled document must be refused with a message that names the place.
 * The e-mail, order number and JSON rules are also tried on their own. SampleOrder supplies the
 * valid starting point, and the key tests seal such a document and keep their key files in a
 * temporary data folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "OrdersSupport.h"
#include "orders/Json.h"
#include "orders/OrderDocument.h"
#include "orders/OrderKeys.h"
#include "platform/Files.h"

namespace marlevo {
namespace {

using testing::SampleOrder;
using testing::TempFolder;

// Replaces the first `from` in `s` with `to`.
std::string With(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  // A text that is not found would leave the document valid, and the case would then fail with a
  // misleading cause; this names the text instead.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(OrderDocument, RoundTripsAnOrder) {
  Order o = SampleOrder(7);
  o.customer.details = "Bank: Sparkasse\r\nIBAN: DE02 1203 0000 0000 2020 51";
  // 750 is 7.5 percent, a rate with a fraction, where 1900 is written as plain 19. The name below
  // adds quotes, a backslash and a four-byte UTF-8 character, which the JSON text must carry
  // through.
  o.lines[1].vatRate = 750;
  o.lines[1].name = "Buch \"Kochen\" \\ mit \xF0\x9F\x8D\xB2";
  Order back;
  const Status st = ReadOrderDocument(WriteOrderDocument(o), back);
  ASSERT_TRUE(st.ok()) << st.message();
  EXPECT_EQ(back.number, o.number);
  EXPECT_EQ(back.lines[1].name, o.lines[1].name);
  EXPECT_EQ(back.lines[1].vatRate, 750);
  EXPECT_EQ(back.customer.details, o.customer.details);
  EXPECT_EQ(back.customer.message, o.customer.message);
  EXPECT_EQ(back.total, o.total);
}

TEST(OrderDocument, RefusesWhatTheReceiverWouldNotHaveWritten) {
  const std::string good = WriteOrderDocument(SampleOrder(7));
  const std::string number = SampleOrder(7).number;
  // From the version case on, each json spoils one point of a valid document; field is a piece of
  // text the refusal must contain. The amounts depend on each other: 1190 * 2 gives the sum 2380,
  // with 2140 the goods 4520, with 490 shipping the total 5010. Changing one of them alone breaks
  // the rule that ties it to the others.
  struct Case {
    const char* what;
    std::string json;
    const char* field;
  } cases[] = {
      {"not JSON", good.substr(0, good.size() - 1), "JSON"},
      {"no order", "{\"format\":\"something\"}", "no order"},
      {"a list", "[1,2]", "no order"},
      {"new version", With(good, "\"version\":1", "\"version\":2"), "version"},
      {"bad number", With(good, number, "20261230-ABCDE0"), "number"},
      {"bad date", With(good, "2026-12-30 10:15:00", "2026-13-30 10:15:00"), "date"},
      {"language", With(good, "\"de\"", "\"fr\""), "language"},
      {"quantity 0", With(good, "\"qty\":2", "\"qty\":0"), "lines[0]"},
      {"quantity 10000", With(good, "\"qty\":1,", "\"qty\":10000,"), "lines[1]"},
      {"fraction", With(good, "\"price\":1190", "\"price\":1190.5"), "lines[0]"},
      {"negative", With(good, "\"price\":2140", "\"price\":-2140"), "lines[1]"},
      {"sum", With(good, "\"sum\":2380", "\"sum\":2381"), "price times quantity"},
      {"goods", With(good, "\"goods\":4520", "\"goods\":4521"), "goods"},
      {"total", With(good, "\"total\":5010", "\"total\":10"), "total"},
      {"vat", With(good, "\"vat\":19", "\"vat\":190"), "lines[0]"},
      {"vat exp", With(good, "\"vat\":19", "\"vat\":1.9e1"), "lines[0]"},
      {"no lines", With(good, good.substr(good.find("[{"), good.find("}],") + 2 - good.find("[{")), "[]"), "lines"},
      {"control char", With(good, "Hauptstr. 1", "Hauptstr.\\u0007 1"), "customer.street"},
      {"line break in name", With(good, "Erika Muster 7", "Erika\\r\\nBcc: x"), "customer.name"},
      {"empty email", With(good, "erika@example.org", ""), "customer.email"},
      {"bad email", With(good, "erika@example.org", "erika@example"), "customer.email"},
      {"missing city", With(good, "12345 Beispielstadt", ""), "customer.zipcity"},
      {"not UTF-8", With(good, "Kochbuch", "Koch\xFF" "buch"), "JSON"},
      {"twice", With(good, "\"goods\":4520", "\"goods\":4520,\"goods\":4520"), "twice"},
      {"shipping", With(good, "{\"name\":\"Post\",\"cents\":490}", "\"Post\""), "shipping"},
      {"too long", With(good, "Bitte klingeln.", std::string(5001, 'x')), "customer.message"},
  };
  for (const Case& c : cases) {
    Order o;
    const Status st = ReadOrderDocument(c.json, o);
    EXPECT_FALSE(st.ok()) << c.what;
    EXPECT_NE(st.message().find(c.field), std::string::npos) << c.what << ": " << st.message();
  }
  // A shop without shipping and payment choices writes null for both.
  Order plain = SampleOrder(3);
  plain.shipping.clear();
  plain.shippingCost = 0;
  plain.payment.clear();
  // Without the 490 for shipping the total is 4520; the old 5010 would be refused as a wrong
  // total.
  plain.total = plain.goods;
  Order back;
  EXPECT_TRUE(ReadOrderDocument(WriteOrderDocument(plain), back).ok());
  EXPECT_EQ(back.shipping, "");
}

TEST(OrderDocument, EmailRuleAndNumberForm) {
  for (const char* ok : {"a@b.de", "first.last+tag@sub.example.com", "ü@bücher.de"}) EXPECT_TRUE(ValidEmail(ok)) << ok;
  for (const char* bad : {"", "a@b", "a@b.c", "@b.de", "a@@b.de", "a b@c.de", "a@b.de,", "a<b@c.de", "a@.de"})
    EXPECT_FALSE(ValidEmail(bad)) << bad;
  EXPECT_TRUE(ValidOrderNumber("20261231-ABC234"));
  // The form is eight digits, a hyphen and six characters from an alphabet without I, 0, 1 and
  // small letters. Each text breaks it in length, separator or alphabet.
  for (const char* bad : {"20261231-ABC23", "20261231-ABC2340", "20261231-ABCI23", "2026123a-ABC234", "20261231_ABC234",
                          "20261231-abc234", "20261231-ABC01Z"})
    EXPECT_FALSE(ValidOrderNumber(bad)) << bad;
}

TEST(Json, ReadsTheStandardFormsAndRefusesTheRest) {
  JsonValue v;
  ASSERT_TRUE(ParseJson(" {\"a\":[1,-2.5e3,true,null,\"\\u00fc\\ud83d\\ude00\\n\"]} ", v).ok());
  const auto& items = v.Find("a")->items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].AsInt(), 1);
  // -2.5e3 equals -2500, yet AsInt yields nothing for it, since the number is written with a
  // fraction and an exponent.
  EXPECT_FALSE(items[1].AsInt());
  EXPECT_TRUE(items[2].boolean());
  EXPECT_EQ(items[4].text(), "\xC3\xBC\xF0\x9F\x98\x80\n");
  EXPECT_FALSE(ParseJson("{\"a\":99999999999999999999}", v).ok() && v.Find("a")->AsInt());
  for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "01", "1.", "\"\\ud800\"", "\"a\nb\"", "[1] x", "tru",
                          "\"\\x\"", "\"\xC0\xAF\""})
    EXPECT_FALSE(ParseJson(bad, v).ok()) << bad;
  // The brackets balance, so this is well-formed JSON and its depth is the one ground for refusing
  // it. Without a limit, a parser that calls itself for each level could run out of stack.
  std::string deep(100, '[');
  deep += std::string(100, ']');
  EXPECT_FALSE(ParseJson(deep, v).ok());
}

class OrderKeysTest : public ::testing::Test {
 protected:
  // The key functions find the data folder through this variable, so keys made here never touch
  // the user's own. TearDown runs before tmp_ is deleted, so the variable does not outlive the
  // folder it points to.
  void SetUp() override { ::setenv("XDG_DATA_HOME", tmp_.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
  TempFolder tmp_;
};

TEST_F(OrderKeysTest, SealedOrdersOpenOnlyWithTheirKey) {
  OrderKeyPair keys, other;
  ASSERT_TRUE(MakeOrderKeyPair(keys).ok());
  ASSERT_TRUE(MakeOrderKeyPair(other).ok());
  const std::string doc = WriteOrderDocument(SampleOrder(1));
  // Sealing takes the public key alone, while opening takes the pair.
  const std::string sealed = Seal(doc, keys.publicKey);
  std::string plain;
  ASSERT_TRUE(OpenSealed(sealed, keys, plain).ok());
  EXPECT_EQ(plain, doc);
  EXPECT_FALSE(OpenSealed(sealed, other, plain).ok());
  std::string flipped = sealed;
  // One flipped bit must be enough for a refusal, since the sealed form is authenticated. The 40
  // bytes tried next are fewer than the 48 that a sodium sealed box adds to its message, so they
  // cannot hold even an empty one.
  flipped[60] ^= 1;
  EXPECT_FALSE(OpenSealed(flipped, keys, plain).ok());
  EXPECT_FALSE(OpenSealed(sealed.substr(0, 40), keys, plain).ok());
  EXPECT_FALSE(OpenSealed(doc, keys, plain).ok());
}

TEST_F(OrderKeysTest, TheSecretKeyLivesInTheDataFolderNamedByFingerprint) {
  OrderKeyPair keys;
  ASSERT_TRUE(MakeOrderKeyPair(keys).ok());
  const std::string text = PublicKeyText(keys.publicKey);
  std::array<unsigned char, 32> parsed{};
  ASSERT_TRUE(ParsePublicKey(text, parsed).ok());
  EXPECT_EQ(parsed, keys.publicKey);
  for (const std::string& bad : {std::string(), text.substr(1), text + "A", std::string("!!") + text.substr(2)})
    EXPECT_FALSE(ParsePublicKey(bad, parsed).ok()) << bad;

  const std::string fingerprint = KeyFingerprint(keys.publicKey);
  EXPECT_EQ(fingerprint.size(), 39u);
  std::string bare = fingerprint;
  std::erase(bare, ' ');
  const std::string path = OrderKeyPath(keys.publicKey);
  EXPECT_EQ(path, tmp_ / ("marlevo/order-keys/" + bare + ".key"));

  OrderKeyPair found;
  Status st = FindSecretKey(keys.publicKey, found);
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message().find(fingerprint), std::string::npos) << st.message();

  // The test does not create the folders itself, so that is left to the code under test. Mode 0600
  // for the file and 0700 for its folder keep the secret key readable to its owner alone.
  st = SaveOrderKeyFile(keys, path);
  ASSERT_TRUE(st.ok()) << st.message();
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((tmp_ / "marlevo/order-keys").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_TRUE(FindSecretKey(keys.publicKey, found).ok());
  EXPECT_EQ(found.secretKey, keys.secretKey);

  // Another key is never written over it; the same key again is no error.
  OrderKeyPair other;
  ASSERT_TRUE(MakeOrderKeyPair(other).ok());
  EXPECT_FALSE(SaveOrderKeyFile(other, path).ok());
  st = SaveOrderKeyFile(keys, path);
  EXPECT_TRUE(st.ok()) << st.message();
  ASSERT_TRUE(LoadOrderKeyFile(path, found).ok());
  EXPECT_EQ(found.secretKey, keys.secretKey);

  // An exported copy whose secret does not belong to its public key.
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes).ok());
  const std::string mixed = tmp_ / "mixed.key";
  // Saving accepts the mismatched pair, and loading is where the two halves are compared. A new
  // path is needed because the first one already holds a key and would refuse another.
  ASSERT_TRUE(SaveOrderKeyFile(OrderKeyPair{keys.publicKey, other.secretKey}, mixed).ok());
  st = LoadOrderKeyFile(mixed, found);
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message().find("does not belong"), std::string::npos) << st.message();
}

}  // namespace
}  // namespace marlevo
