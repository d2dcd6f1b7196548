#pragma once
// The word concepts, in value order from 0: X(name) for each. The enum
// WordConceptIndex (Objects/ObjectTypes.h) takes eWordConceptIndex_<name>
// from it, and the word lists name a concept by that same keyword.

#define CUBBIT_WORD_CONCEPTS(X) \
    X(generalSound) X(myName) X(otherName) X(positiveFeedback) X(negativeFeedback) X(currentBookPage) \
    X(getAttention) X(shhh) X(shutUp) X(apple) X(egg) X(circle) \
    X(oval) X(square) X(star) X(triangle) X(one) X(two) \
    X(three) X(four) X(five) X(letterA) X(letterB) X(letterC) \
    X(letterD) X(letterE) X(blue) X(green) X(pink) X(red) \
    X(yellow) X(userName) X(grandma) X(poop) X(baby) X(babble1) \
    X(babble2) X(accident) X(scare) X(futureInstinct01) X(futureInstinct02) X(futureInstinct03) \
    X(futureInstinct04) X(futureInstinct05) X(futureInstinct06) X(futureInstinct07) X(futureInstinct08) X(futureInstinct09) \
    X(futureInstinct10) X(futureInstinct11) X(futureInstinct12) X(futureInstinct13) X(futureInstinct14) X(futureInstinct15) \
    X(futureInstinct16) X(futureInstinct17) X(futureInstinct18) X(futureInstinct19) X(futureInstinct20) X(futureInstinct21) \
    X(futureInstinct22) X(futureInstinct23) X(futureInstinct24) X(futureInstinct25) X(futureInstinct26) X(futureInstinct27) \
    X(futureInstinct28) X(futureInstinct29) X(futureInstinct30) X(futureInstinct31) X(futureInstinct32) X(futureInstinct33) \
    X(futureInstinct34) X(futureInstinct35) X(futureInstinct36) X(futureInstinct37) X(futureInstinct38) X(futureInstinct39) \
    X(futureInstinct40) X(futureInstinct41) X(futureInstinct42) X(futureInstinct43) X(futureInstinct44) X(futureInstinct45) \
    X(futureInstinct46) X(futureInstinct47) X(futureInstinct48) X(futureInstinct49) X(ball) X(teddyBear) \
    X(rattle) X(pandaBear) X(clownDoll) X(dollName1) X(dollName2) X(rubberDucky) \
    X(blocks) X(piano) X(drum) X(truck) X(bird) X(butterfly) \
    X(bunny) X(book) X(record) X(toycar) X(woofelPlush) X(purrixPlush) \
    X(lactobot) X(cracker) X(cookie) X(banana) X(peas) X(carrots) \
    X(oatmeal) X(applesauce) X(veggie) X(future01) X(future02) X(future03) \
    X(future04) X(future05) X(future06) X(future07) X(future08) X(future09) \
    X(future10) X(future11) X(future12) X(future13) X(future14) X(future15) \
    X(future16) X(future17) X(future18) X(future19) X(future20) X(future21) \
    X(future22) X(future23) X(future24) X(future25) X(future26) X(future27) \
    X(future28) X(future29) X(future30) X(future31) X(future32) X(future33) \
    X(future34) X(future35) X(future36) X(future37) X(future38) X(future39) \
    X(future40) X(future41) X(future42) X(future43) X(future44) X(future45) \
    X(future46) X(future47) X(future48) X(future49)
