<?php
// Writes N sealed order files, as the order receiver keeps them, into a folder.
// Usage: php make_sealed_orders.php KEYFILE FOLDER N
[$self, $keyFile, $folder, $count] = $argv;
$public = null;
foreach (file($keyFile, FILE_IGNORE_NEW_LINES) as $line)
  if (strncmp($line, 'public ', 7) === 0) $public = base64_decode(substr($line, 7), true);
if ($public === null || strlen($public) !== SODIUM_CRYPTO_BOX_PUBLICKEYBYTES) exit("no public key in $keyFile\n");
@mkdir($folder, 0755, true);
$letters = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
for ($n = 0; $n < (int) $count; $n++) {
  $tail = '';
  for ($i = 0, $v = $n; $i < 6; $i++, $v = intdiv($v, 32)) $tail = $letters[$v % 32] . $tail;
  $number = '20261230-' . $tail;
  $lines = [['name' => 'Tasse (Farbe: rot)', 'art' => 'T-1', 'price' => 1190, 'qty' => 2, 'vat' => 19, 'sum' => 2380],
            ['name' => 'Kochbuch', 'art' => 'B-7', 'price' => 2140, 'qty' => 1, 'vat' => 7.0, 'sum' => 2140]];
  $order = ['format' => 'marlevo-order', 'version' => 1, 'number' => $number, 'date' => '2026-12-30 10:15:00',
            'language' => 'de', 'currency' => 'EUR', 'lines' => $lines, 'goods' => 4520,
            'shipping' => ['name' => 'Post', 'cents' => 490], 'payment' => null, 'total' => 5010,
            'customer' => ['name' => "Kundin $n", 'company' => '', 'street' => 'Hauptstr. 1', 'zipcity' => '12345 Ort',
                           'country' => '', 'email' => "k$n@example.org", 'phone' => '', 'message' => '', 'details' => '']];
  $json = json_encode($order, JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_PRESERVE_ZERO_FRACTION);
  file_put_contents("$folder/$number.order", sodium_crypto_box_seal($json, $public));
}
