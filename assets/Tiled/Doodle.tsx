<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="Doodle" tilewidth="32" tileheight="32" tilecount="256" columns="16">
 <image source="../Graphics/SD/DoodleSpriteSheet.png" width="512" height="512"/>
 <tile id="0" type="ballstart">
  <properties>
   <property name="kind" type="int" value="1"/>
   <property name="what" value="ball start (one per level; the row sets the ball's height)"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="1" type="star">
  <properties>
   <property name="kind" type="int" value="2"/>
   <property name="what" value="yellow star (1 star, 25 points)"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="2" type="star">
  <properties>
   <property name="kind" type="int" value="3"/>
   <property name="what" value="blue star (5 stars, 125 points)"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="3" type="obstacle">
  <properties>
   <property name="kind" type="int" value="4"/>
   <property name="what" value="spike up"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="collision follows the drawn shape; do not flip or rotate"/>
  </properties>
 </tile>
 <tile id="4" type="obstacle">
  <properties>
   <property name="kind" type="int" value="5"/>
   <property name="what" value="spike down"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="collision follows the drawn shape; do not flip or rotate"/>
  </properties>
 </tile>
 <tile id="5" type="obstacle">
  <properties>
   <property name="kind" type="int" value="6"/>
   <property name="what" value="spike left (on a right wall)"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="collision follows the drawn shape; do not flip or rotate"/>
  </properties>
 </tile>
 <tile id="6" type="obstacle">
  <properties>
   <property name="kind" type="int" value="7"/>
   <property name="what" value="spike right (on a left wall)"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="collision follows the drawn shape; do not flip or rotate"/>
  </properties>
 </tile>
 <tile id="7" type="obstacle">
  <properties>
   <property name="kind" type="int" value="8"/>
   <property name="what" value="three small spikes up"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="collision follows the drawn shape; do not flip or rotate"/>
  </properties>
 </tile>
 <tile id="8" type="obstacle">
  <properties>
   <property name="kind" type="int" value="9"/>
   <property name="what" value="three small spikes down"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="collision follows the drawn shape; do not flip or rotate"/>
  </properties>
 </tile>
 <tile id="9" type="obstacle">
  <properties>
   <property name="kind" type="int" value="10"/>
   <property name="what" value="saw blade"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="collision follows the drawn shape; do not flip or rotate"/>
  </properties>
 </tile>
 <tile id="10" type="obstacle">
  <properties>
   <property name="kind" type="int" value="11"/>
   <property name="what" value="half saw in the floor"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="collision follows the drawn shape; do not flip or rotate"/>
  </properties>
 </tile>
 <tile id="11" type="obstacle">
  <properties>
   <property name="kind" type="int" value="12"/>
   <property name="what" value="half saw in the ceiling"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="collision follows the drawn shape; do not flip or rotate"/>
  </properties>
 </tile>
 <tile id="12" type="obstacle">
  <properties>
   <property name="kind" type="int" value="13"/>
   <property name="what" value="two tall spikes up"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="collision follows the drawn shape; do not flip or rotate"/>
  </properties>
 </tile>
 <tile id="13" type="obstacle">
  <properties>
   <property name="kind" type="int" value="14"/>
   <property name="what" value="spiked ball"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="collision follows the drawn shape; do not flip or rotate"/>
  </properties>
 </tile>
 <tile id="14" type="longjump">
  <properties>
   <property name="kind" type="int" value="15"/>
   <property name="what" value="long-jump pad"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="15" type="longjump">
  <properties>
   <property name="kind" type="int" value="16"/>
   <property name="what" value="long-jump pad"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="16" type="longjump">
  <properties>
   <property name="kind" type="int" value="17"/>
   <property name="what" value="long-jump pad"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="17" type="block">
  <properties>
   <property name="kind" type="int" value="18"/>
   <property name="what" value="crate block"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="18" type="block">
  <properties>
   <property name="kind" type="int" value="19"/>
   <property name="what" value="stone block"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="19" type="block">
  <properties>
   <property name="kind" type="int" value="20"/>
   <property name="what" value="steel block"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="20" type="hazard">
  <properties>
   <property name="kind" type="int" value="21"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="21" type="hazard">
  <properties>
   <property name="kind" type="int" value="22"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="22" type="hazard">
  <properties>
   <property name="kind" type="int" value="23"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="23" type="hazard">
  <properties>
   <property name="kind" type="int" value="24"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="24" type="hazard">
  <properties>
   <property name="kind" type="int" value="25"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="25" type="hazard">
  <properties>
   <property name="kind" type="int" value="26"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="26" type="hazard">
  <properties>
   <property name="kind" type="int" value="27"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="27" type="hazard">
  <properties>
   <property name="kind" type="int" value="28"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="28" type="hazard">
  <properties>
   <property name="kind" type="int" value="29"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="29" type="hazard">
  <properties>
   <property name="kind" type="int" value="30"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="30" type="hazard">
  <properties>
   <property name="kind" type="int" value="31"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="31" type="hazard">
  <properties>
   <property name="kind" type="int" value="32"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="32" type="hazard">
  <properties>
   <property name="kind" type="int" value="33"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="33" type="hazard">
  <properties>
   <property name="kind" type="int" value="34"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="34" type="hazard">
  <properties>
   <property name="kind" type="int" value="35"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="35" type="hazard">
  <properties>
   <property name="kind" type="int" value="36"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="36" type="hazard">
  <properties>
   <property name="kind" type="int" value="37"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="37" type="hazard">
  <properties>
   <property name="kind" type="int" value="38"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="38" type="hazard">
  <properties>
   <property name="kind" type="int" value="39"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="39" type="hazard">
  <properties>
   <property name="kind" type="int" value="40"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="40" type="hazard">
  <properties>
   <property name="kind" type="int" value="41"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="41" type="hazard">
  <properties>
   <property name="kind" type="int" value="42"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="42" type="hazard">
  <properties>
   <property name="kind" type="int" value="43"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="43" type="hazard">
  <properties>
   <property name="kind" type="int" value="44"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="44" type="hazard">
  <properties>
   <property name="kind" type="int" value="45"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="45" type="hazard">
  <properties>
   <property name="kind" type="int" value="46"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="46" type="hazard">
  <properties>
   <property name="kind" type="int" value="47"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="47" type="hazard">
  <properties>
   <property name="kind" type="int" value="48"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="48" type="hazard">
  <properties>
   <property name="kind" type="int" value="49"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="49" type="hazard">
  <properties>
   <property name="kind" type="int" value="50"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="50" type="trigger">
  <properties>
   <property name="kind" type="int" value="51"/>
   <property name="what" value="hidden turn-left trigger"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="invisible while playing"/>
  </properties>
 </tile>
 <tile id="51" type="trigger">
  <properties>
   <property name="kind" type="int" value="52"/>
   <property name="what" value="hidden turn-right trigger"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="invisible while playing"/>
  </properties>
 </tile>
 <tile id="52" type="trigger">
  <properties>
   <property name="kind" type="int" value="53"/>
   <property name="what" value="hidden speed-up trigger"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="invisible while playing"/>
  </properties>
 </tile>
 <tile id="53" type="trigger">
  <properties>
   <property name="kind" type="int" value="54"/>
   <property name="what" value="hidden speed-up trigger"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="invisible while playing"/>
  </properties>
 </tile>
 <tile id="54" type="trigger">
  <properties>
   <property name="kind" type="int" value="55"/>
   <property name="what" value="hidden speed-down trigger"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="invisible while playing"/>
  </properties>
 </tile>
 <tile id="55" type="trigger">
  <properties>
   <property name="kind" type="int" value="56"/>
   <property name="what" value="hidden speed-down trigger"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="invisible while playing"/>
  </properties>
 </tile>
 <tile id="56" type="trigger">
  <properties>
   <property name="kind" type="int" value="57"/>
   <property name="what" value="hidden gravity switch"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="invisible while playing"/>
  </properties>
 </tile>
 <tile id="57" type="gravity">
  <properties>
   <property name="kind" type="int" value="58"/>
   <property name="what" value="floating gravity switch"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="acts when upright under normal gravity, or flipped vertically under reversed gravity"/>
  </properties>
 </tile>
 <tile id="58" type="gravity">
  <properties>
   <property name="kind" type="int" value="59"/>
   <property name="what" value="floating gravity switch"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="acts when upright under normal gravity, or flipped vertically under reversed gravity"/>
  </properties>
 </tile>
 <tile id="59" type="collected">
  <properties>
   <property name="kind" type="int" value="60"/>
   <property name="what" value="collected yellow star"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="60" type="sign">
  <properties>
   <property name="kind" type="int" value="61"/>
   <property name="what" value="turn-left sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="61" type="sign">
  <properties>
   <property name="kind" type="int" value="62"/>
   <property name="what" value="turn-left sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="62" type="sign">
  <properties>
   <property name="kind" type="int" value="63"/>
   <property name="what" value="turn-right sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="63" type="sign">
  <properties>
   <property name="kind" type="int" value="64"/>
   <property name="what" value="turn-right sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="64" type="sign">
  <properties>
   <property name="kind" type="int" value="65"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="65" type="sign">
  <properties>
   <property name="kind" type="int" value="66"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="66" type="sign">
  <properties>
   <property name="kind" type="int" value="67"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="67" type="sign">
  <properties>
   <property name="kind" type="int" value="68"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="68" type="sign">
  <properties>
   <property name="kind" type="int" value="69"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="69" type="sign">
  <properties>
   <property name="kind" type="int" value="70"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="70" type="sign">
  <properties>
   <property name="kind" type="int" value="71"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="71" type="sign">
  <properties>
   <property name="kind" type="int" value="72"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="72" type="gravity">
  <properties>
   <property name="kind" type="int" value="73"/>
   <property name="what" value="floating gravity switch"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="acts when upright under normal gravity, or flipped vertically under reversed gravity"/>
  </properties>
 </tile>
 <tile id="73" type="gravity">
  <properties>
   <property name="kind" type="int" value="74"/>
   <property name="what" value="floating gravity switch"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="acts when upright under normal gravity, or flipped vertically under reversed gravity"/>
  </properties>
 </tile>
 <tile id="74" type="collected">
  <properties>
   <property name="kind" type="int" value="75"/>
   <property name="what" value="collected blue star"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="75" type="sign">
  <properties>
   <property name="kind" type="int" value="76"/>
   <property name="what" value="turn-left sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="76" type="sign">
  <properties>
   <property name="kind" type="int" value="77"/>
   <property name="what" value="turn-left sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="77" type="sign">
  <properties>
   <property name="kind" type="int" value="78"/>
   <property name="what" value="turn-right sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="78" type="sign">
  <properties>
   <property name="kind" type="int" value="79"/>
   <property name="what" value="turn-right sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="79" type="sign">
  <properties>
   <property name="kind" type="int" value="80"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="80" type="sign">
  <properties>
   <property name="kind" type="int" value="81"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="81" type="sign">
  <properties>
   <property name="kind" type="int" value="82"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="82" type="sign">
  <properties>
   <property name="kind" type="int" value="83"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="83" type="sign">
  <properties>
   <property name="kind" type="int" value="84"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="84" type="sign">
  <properties>
   <property name="kind" type="int" value="85"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="85" type="sign">
  <properties>
   <property name="kind" type="int" value="86"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="86" type="sign">
  <properties>
   <property name="kind" type="int" value="87"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="87" type="decoration">
  <properties>
   <property name="kind" type="int" value="88"/>
   <property name="what" value="decoration (passes through)"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="88" type="gravity">
  <properties>
   <property name="kind" type="int" value="89"/>
   <property name="what" value="gravity switch panel (passes through)"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="true"/>
   <property name="note" value="acts when upright under normal gravity, or flipped vertically under reversed gravity"/>
  </properties>
 </tile>
 <tile id="89" type="gravity">
  <properties>
   <property name="kind" type="int" value="90"/>
   <property name="what" value="gravity switch block (solid)"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="90" type="ground">
  <properties>
   <property name="kind" type="int" value="91"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="91" type="ground">
  <properties>
   <property name="kind" type="int" value="92"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="92" type="ground">
  <properties>
   <property name="kind" type="int" value="93"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="93" type="ground">
  <properties>
   <property name="kind" type="int" value="94"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="94" type="ground">
  <properties>
   <property name="kind" type="int" value="95"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="95" type="ground">
  <properties>
   <property name="kind" type="int" value="96"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="96" type="ground">
  <properties>
   <property name="kind" type="int" value="97"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="97" type="ground">
  <properties>
   <property name="kind" type="int" value="98"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="98" type="ground">
  <properties>
   <property name="kind" type="int" value="99"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="99" type="ground">
  <properties>
   <property name="kind" type="int" value="100"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="100" type="ground">
  <properties>
   <property name="kind" type="int" value="101"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="101" type="ground">
  <properties>
   <property name="kind" type="int" value="102"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="102" type="ground">
  <properties>
   <property name="kind" type="int" value="103"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="103" type="ground">
  <properties>
   <property name="kind" type="int" value="104"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="104" type="ground">
  <properties>
   <property name="kind" type="int" value="105"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="105" type="ground">
  <properties>
   <property name="kind" type="int" value="106"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="106" type="ground">
  <properties>
   <property name="kind" type="int" value="107"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="107" type="ground">
  <properties>
   <property name="kind" type="int" value="108"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="108" type="ground">
  <properties>
   <property name="kind" type="int" value="109"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="109" type="ground">
  <properties>
   <property name="kind" type="int" value="110"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="110" type="ground">
  <properties>
   <property name="kind" type="int" value="111"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="111" type="ground">
  <properties>
   <property name="kind" type="int" value="112"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="112" type="ground">
  <properties>
   <property name="kind" type="int" value="113"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="113" type="ground">
  <properties>
   <property name="kind" type="int" value="114"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="114" type="ground">
  <properties>
   <property name="kind" type="int" value="115"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="115" type="ground">
  <properties>
   <property name="kind" type="int" value="116"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="116" type="ground">
  <properties>
   <property name="kind" type="int" value="117"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="117" type="ground">
  <properties>
   <property name="kind" type="int" value="118"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="118" type="ground">
  <properties>
   <property name="kind" type="int" value="119"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="119" type="ground">
  <properties>
   <property name="kind" type="int" value="120"/>
   <property name="what" value="ground, wall or scenery"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="120" type="hazard">
  <properties>
   <property name="kind" type="int" value="21"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="121" type="hazard">
  <properties>
   <property name="kind" type="int" value="22"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="122" type="hazard">
  <properties>
   <property name="kind" type="int" value="23"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="123" type="hazard">
  <properties>
   <property name="kind" type="int" value="24"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="124" type="hazard">
  <properties>
   <property name="kind" type="int" value="25"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="125" type="hazard">
  <properties>
   <property name="kind" type="int" value="26"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="126" type="hazard">
  <properties>
   <property name="kind" type="int" value="27"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="127" type="hazard">
  <properties>
   <property name="kind" type="int" value="28"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="128" type="hazard">
  <properties>
   <property name="kind" type="int" value="29"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="129" type="hazard">
  <properties>
   <property name="kind" type="int" value="30"/>
   <property name="what" value="fire pit"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="130" type="hazard">
  <properties>
   <property name="kind" type="int" value="31"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="131" type="hazard">
  <properties>
   <property name="kind" type="int" value="32"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="132" type="hazard">
  <properties>
   <property name="kind" type="int" value="33"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="133" type="hazard">
  <properties>
   <property name="kind" type="int" value="34"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="134" type="hazard">
  <properties>
   <property name="kind" type="int" value="35"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="135" type="hazard">
  <properties>
   <property name="kind" type="int" value="36"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="136" type="hazard">
  <properties>
   <property name="kind" type="int" value="37"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="137" type="hazard">
  <properties>
   <property name="kind" type="int" value="38"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="138" type="hazard">
  <properties>
   <property name="kind" type="int" value="39"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="139" type="hazard">
  <properties>
   <property name="kind" type="int" value="40"/>
   <property name="what" value="electric orb"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="140" type="hazard">
  <properties>
   <property name="kind" type="int" value="41"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="141" type="hazard">
  <properties>
   <property name="kind" type="int" value="42"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="142" type="hazard">
  <properties>
   <property name="kind" type="int" value="43"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="143" type="hazard">
  <properties>
   <property name="kind" type="int" value="44"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="144" type="hazard">
  <properties>
   <property name="kind" type="int" value="45"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="145" type="hazard">
  <properties>
   <property name="kind" type="int" value="46"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="146" type="hazard">
  <properties>
   <property name="kind" type="int" value="47"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="147" type="hazard">
  <properties>
   <property name="kind" type="int" value="48"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="148" type="hazard">
  <properties>
   <property name="kind" type="int" value="49"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="149" type="hazard">
  <properties>
   <property name="kind" type="int" value="50"/>
   <property name="what" value="spinning spiked wheel"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="150" type="block">
  <properties>
   <property name="kind" type="int" value="18"/>
   <property name="what" value="crate block"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="151" type="block">
  <properties>
   <property name="kind" type="int" value="19"/>
   <property name="what" value="stone block"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="152" type="block">
  <properties>
   <property name="kind" type="int" value="20"/>
   <property name="what" value="steel block"/>
   <property name="solid" type="bool" value="true"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="180" type="sign">
  <properties>
   <property name="kind" type="int" value="61"/>
   <property name="what" value="turn-left sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="181" type="sign">
  <properties>
   <property name="kind" type="int" value="62"/>
   <property name="what" value="turn-left sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="182" type="sign">
  <properties>
   <property name="kind" type="int" value="63"/>
   <property name="what" value="turn-right sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="183" type="sign">
  <properties>
   <property name="kind" type="int" value="64"/>
   <property name="what" value="turn-right sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="184" type="sign">
  <properties>
   <property name="kind" type="int" value="65"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="185" type="sign">
  <properties>
   <property name="kind" type="int" value="66"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="186" type="sign">
  <properties>
   <property name="kind" type="int" value="67"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="187" type="sign">
  <properties>
   <property name="kind" type="int" value="68"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="188" type="sign">
  <properties>
   <property name="kind" type="int" value="69"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="189" type="sign">
  <properties>
   <property name="kind" type="int" value="70"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="190" type="sign">
  <properties>
   <property name="kind" type="int" value="71"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="191" type="sign">
  <properties>
   <property name="kind" type="int" value="72"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="195" type="sign">
  <properties>
   <property name="kind" type="int" value="76"/>
   <property name="what" value="turn-left sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="196" type="sign">
  <properties>
   <property name="kind" type="int" value="77"/>
   <property name="what" value="turn-left sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="197" type="sign">
  <properties>
   <property name="kind" type="int" value="78"/>
   <property name="what" value="turn-right sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="198" type="sign">
  <properties>
   <property name="kind" type="int" value="79"/>
   <property name="what" value="turn-right sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="199" type="sign">
  <properties>
   <property name="kind" type="int" value="80"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="200" type="sign">
  <properties>
   <property name="kind" type="int" value="81"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="201" type="sign">
  <properties>
   <property name="kind" type="int" value="82"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="202" type="sign">
  <properties>
   <property name="kind" type="int" value="83"/>
   <property name="what" value="speed-up sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="203" type="sign">
  <properties>
   <property name="kind" type="int" value="84"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="204" type="sign">
  <properties>
   <property name="kind" type="int" value="85"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="205" type="sign">
  <properties>
   <property name="kind" type="int" value="86"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="206" type="sign">
  <properties>
   <property name="kind" type="int" value="87"/>
   <property name="what" value="speed-down sign"/>
   <property name="solid" type="bool" value="false"/>
   <property name="useInLevels" type="bool" value="false"/>
  </properties>
 </tile>
</tileset>
